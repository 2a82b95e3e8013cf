// SPDX-License-Identifier: GPL-3.0-or-later
// The data recorder: the recorder panel's callbacks, the recording that
// samples the sensor into the record file, and the live statistics of the
// recording on the panel.
#pragma once

#include "core/recstats.h"
#include "link/recording.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GaugeStudyView;
class StatsView;
class QWidget;

// How far the panel has shown the recording under way.
struct RecordingProgress {
    double shownAt = -1.0;  // sensor().now() when the progress was last shown
    bool newSample = false; // a sample has come since then
    // Shows the progress while no sample comes, so the elapsed time runs.
    std::unique_ptr<QTimer> clock;
};

struct RecorderState {
    bool recording = false; // a recording runs (it has not ended)
    // The recording under way, or the last one; it lives on until the next
    // starts, so that none of its own events outlives it.
    std::shared_ptr<Recording> current;
    RecordingProgress progress;
    RecEnd end = RecEnd::None;
    // The operator's subgroup size for the within spread and the control
    // chart: 1 takes single values with their moving ranges, 2 to 10
    // subgroups of that many consecutive values.
    int subgroupSize = 1;
    // A tolerance band in micrometres entered by hand; it then stands for
    // the band in force.
    std::optional<ToleranceBand> handBand;
    // Statistics of the measured value in micrometres and in pixels.
    RecStats micrometres;
    RecStats pixels;
    // The samples of the recording under way or the last one, for the
    // statistics view to draw and to evaluate anew with another subgroup
    // size; a recording holds at most 65,535 of them.
    std::vector<RecordSample> samples;
    // The statistics view and the gauge study, once opened; they belong to
    // the recorder panel.
    QPointer<StatsView> statsView;
    QPointer<GaugeStudyView> gaugeStudy;
};
// The recorder's state, made on first use; renewRecorder() makes it anew.
RecorderState& recorder();
RecorderState& renewRecorder();

// Shows a whole number of seconds in the four recording-time displays.
void showRecTime(uint64_t seconds);
// Refreshes the statistics fields of the recorder panel from recorder().
void showRecorderStatistics();
// Evaluates the samples held anew, with the subgroup size set now.
void restartStatistics();
// The tolerance band the statistics are evaluated against, in micrometres
// on the scale of um-Slope and um-Offset and in pixels: the band entered by
// hand; else the band the live displays evaluate (in Hardware-Mode 1 and 3
// the sensor's band of the last measurement frame, and the parameter set's
// Upper- and Lower-Tolerance before the sensor has reported one). None when
// both tolerances are 0, or a hand band on a scale of slope 0 in pixels.
std::optional<ToleranceBand> micrometreBandInForce(uint32_t umSlope, uint32_t umOffset);
std::optional<ToleranceBand> pixelBandInForce(uint32_t umSlope, uint32_t umOffset);

int CC_PICBTNrecfile(QWidget* control, int event);
int CC_DROPrs232mode(QWidget* control, int event);
int CC_NUMsample(QWidget* control, int event);
int CC_NUMinctime(QWidget* control, int event);
int CC_CBTNStartRecord(QWidget* control, int event);
int CC_PICBTNStopRecord(QWidget* control, int event);
// Open the statistics view and the gauge study.
int CC_BTNStatistics(QWidget* control, int event);
int CC_BTNGaugeStudy(QWidget* control, int event);
void installRecorderCallbacks();
