// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor as the link last heard it: the geometry set by the hardware
// identification, the video and threshold arrays, and the live values of
// the latest measurement or recorder frame.
#pragma once

#include "core/sensordata.h"

extern SensorGeometry geo;
extern VideoArrays video;
extern LiveValues live;

// Defaults; the threshold lines follow Video-Thd-Fix percent of ADCMAX.
void resetGeometry();
void resetVideoArrays(uint16_t videoThdFix);
void resetLiveValues();
