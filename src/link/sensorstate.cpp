// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorstate.h"

#include "core/viewmodel.h"

// Holds the sensor data shared as globals and the resets for it; resetVideoArrays reads
// geo.ADCMAX, so geo must be set before the threshold lines are filled.
SensorGeometry geo;
VideoArrays video;
LiveValues live;

void resetGeometry() {
    geo = SensorGeometry{};
    for (int i = 0; i < 256; ++i)
        geo.xArray[i] = 4.0 * i;
}

void resetVideoArrays(uint16_t videoThdFix) {
    video = VideoArrays{};
    const uint16_t level = thresholdLevel(geo.ADCMAX, videoThdFix);
    video.thdArray.fill(level);
    video.thdArrayEE.fill(level);
}

void resetLiveValues() {
    live = LiveValues{};
}
