// SPDX-License-Identifier: GPL-3.0-or-later
// The diameter calibration: two reference objects of known diameter,
// measured in pixels, give the line the sensor turns pixels into
// micrometres with (command 12).
#pragma once

// Command 12 argument 1: the sensor's calibration mode on, the scale in
// force shown, Eval-Mode 2 on the panel and a measurement run, so that the
// live value follows the object in the beam. 1 when the sensor answered,
// 0 on time-out.
int ActivateCalibration();
// Command 12 argument 2 with the fitted line; the sensor's answer is the
// scale then in force. 1 when the sensor answered, 0 on time-out or when
// there is no fitted line to send.
int SaveCalibration();
// Command 12 argument 0, and back to parameter panel 1. 1 / 0 as above.
int StopCalibration();
// Object k (0 or 1): its reference diameter and the latest live value.
void acceptDiameterObject(int k);
// The line through both objects, or the reason the sensor cannot hold it.
void fitCalibrationLine();
