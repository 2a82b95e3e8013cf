// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorstate.h"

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
    const auto level = static_cast<uint16_t>(geo.ADCMAX * videoThdFix / 100);
    video.thdArray.fill(level);
    video.thdArrayEE.fill(level);
}

void resetLiveValues() {
    live = LiveValues{};
}
