// SPDX-License-Identifier: GPL-3.0-or-later
#include "videoview.h"

#include "params/parameters.h"
#include "views/geometry.h"

void PlotVIDEOCurve(const VideoArray&, const VideoArray&, const std::array<double, 256>&) {}
void PlotVIDEOBarGraph() {}
void updateVideoView() {}
void recomputeThdArray() {
    video.thdArray.fill(static_cast<uint16_t>(geo.ADCMAX * parameter.para1[VideoThdFix] / 100));
}
int CC_NEDITEdgeLeft(QWidget*, int) { return 0; }
int CC_NEDITEdgeRight(QWidget*, int) { return 0; }
int CC_TOGGButtonRaw(QWidget*, int) { return 0; }
int CC_GRAPHVideo(QWidget*, int) { return 0; }
int CC_GRAPHData(QWidget*, int) { return 0; }
void installVideoViewCallbacks() {}
