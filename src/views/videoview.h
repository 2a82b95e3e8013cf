// SPDX-License-Identifier: GPL-3.0-or-later
// The video view of the main panel: the video graph (profile and threshold
// line), the video bar graph (shadow, tolerance window, cursors) and the live
// value displays, with the evaluation window fields and the RAW toggle.
#pragma once

#include "core/viewmodel.h"

#include <array>

class QWidget;

// Clears the video graph and draws the profile in red and the threshold
// curve in green against the x positions, 256 points each.
void PlotVIDEOCurve(const VideoArray& profile, const VideoArray& threshold,
                    const std::array<double, 256>& x);
// Refreshes the live value displays, the calibration panel's live fields and
// the video bar graph from the live values and the parameter block.
void PlotVIDEOBarGraph();
// What the VIDEO loop does with each complete profile: axes, bar graph,
// optional binarisation against the threshold, and the video graph.
void updateVideoView();
// After the stored threshold curve was read: live displays and bar graph,
// y axis 1 … ADCMAX, and the profile with the fixed line (FIXED mode) or the
// stored curve (AUTO mode).
void redrawStoredThreshold();
// Fills thdArray with ADCMAX × Video-Thd-Fix / 100.
void recomputeThdArray();
// Colours the text of the millimetre and pixel value displays (RGB) by the
// tolerance test; the roll graph's colour overrides the bar graph's in RUN mode.
// The tolerance state display beside them reads "IN" or "OUT".
void colourValueDisplays(uint32_t rgb);
// A measurement frame arrived: from now on the value displays show the
// outcome of the tolerance test. Before the first one they are neutral: the
// standard text colour and a dash for the tolerance state.
void noteMeasurement();
// The tolerance band in millimetres in the upper and lower tolerance displays.
void showToleranceMillimetres(const Tolerances& tolerances);

int CC_NEDITEdgeLeft(QWidget* control, int event);
int CC_NEDITEdgeRight(QWidget* control, int event);
int CC_TOGGButtonRaw(QWidget* control, int event);
int CC_GRAPHVideo(QWidget* control, int event);
int CC_GRAPHData(QWidget* control, int event);
void installVideoViewCallbacks();
