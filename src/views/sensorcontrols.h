// SPDX-License-Identifier: GPL-3.0-or-later
// The controls that depend on the identified sensor: the video axes, the
// sensor information, the CCD-CALIBRATION-MODE switch, the distance layout of
// the calibration panel, the threshold source, the trigger entry and the
// decimals of the millimetre displays.
#pragma once

#include <cstdint>

// Configures them from the sensor geometry and the sensor type table; the
// video graph's x axis runs 1 ... reportedPixels.
void applySensorType(uint16_t reportedPixels);
