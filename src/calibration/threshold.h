// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic video threshold stored in the sensor.
#pragma once

// Reads the stored threshold curve (four 64-word blocks from the source the
// threshold-source selector names) into thdArrayEE and redraws the video
// view. Returns 0.
int GetEEThreshold();
