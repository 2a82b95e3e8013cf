// SPDX-License-Identifier: GPL-3.0-or-later
// The distance calibration of the distance-correcting sensors (firmware
// 313): the sensor takes its two reference states itself and keeps the
// result in its X-FLASH; the console only tells it when (command 14).
#pragma once

#include <cstdint>

class QWidget;

// Argument 1: calibration mode on, both step check boxes enabled and a
// measurement run for the live value. Returns 0.
int ActivateDistanceCalibration();
// Argument point: 3 takes object 1, 4 object 2. 1 when the sensor answered,
// 0 on time-out or for another point (then nothing is sent).
int AcceptDistanceCalibration(uint16_t point);
// Argument 5: the sensor stores the calibration in its X-FLASH. 1 / 0.
int SaveDistanceCalibration();
// Argument 0. 1 / 0.
int StopDistanceCalibration();

// The distance toggle: distance layout with the steps enabled, or the
// diameter layout.
int CC_TOGBTN_DivCorrection(QWidget* control, int event);
