// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel: the steps both calibrations share (step check
// boxes, accept, fit, save, discard), the service controls and the further
// calibration button.
#pragma once

class QWidget;

// Step check boxes: the left click ends a running measurement run; turning
// a box on activates a calibration in the sensor.
int CC_CheckStep1(QWidget* control, int event);
int CC_CheckStep2(QWidget* control, int event);
// Take the object in the beam as object 1 or 2.
int CC_ButtonAcceptObject1(QWidget* control, int event);
int CC_ButtonAcceptObject2(QWidget* control, int event);
int CC_ButtonDoFit(QWidget* control, int event);
// The distance save on firmware 313, else the fitted line.
int CC_ButtonSaveCalValues(QWidget* control, int event);
int CC_DiscardCalibration(QWidget* control, int event);
// Further calibration: repeats the last activation, so that the objects can
// be measured again (after a time-out, a stopped run or a saved line).
int CC_CALIBFURTHER(QWidget* control, int event);
// A right double-click shows or hides the service controls.
int CC_TBOXcalibaction(QWidget* control, int event);

void installCalibrationCallbacks();
