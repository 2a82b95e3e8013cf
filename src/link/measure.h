// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO modes: one measurement frame after the other, shown as it
// arrives, and in VIDEO mode the whole intensity profile after each frame.
#pragma once

// Decode the frame words pp into the live values: a measurement frame (and
// its teach value into the parameter block), or a recorder frame.
void CopyPPtoRAW36();
void CopyPPtoRAW18();
// One measurement request; RX_MEASUREMENT when the frame arrived, RX_NONE
// on time-out (then stop_flag is STOP_STOPPED).
int PushGETRAW();
// Run until stopped or timed out.
void PushRUN();
void PushVIDEO();
