// SPDX-License-Identifier: GPL-3.0-or-later
// The data recorder: the recorder panel's callbacks, the recording that
// samples the sensor into the record file, and the live statistics of the
// recording on the panel.
#pragma once

#include "core/recstats.h"
#include "link/recording.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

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
    // Statistics of the measured value in micrometres and in pixels, against
    // the tolerance band in force when the recording started, as the live
    // displays evaluate it (none when both of its tolerances are 0).
    RecStats micrometres;
    RecStats pixels;
    std::optional<ToleranceBand> pixelBand;
    std::optional<ToleranceBand> micrometreBand;
};
// The recorder's state, made on first use; renewRecorder() makes it anew.
RecorderState& recorder();
RecorderState& renewRecorder();

// Shows a whole number of seconds in the four recording-time displays.
void showRecTime(uint64_t seconds);
// Refreshes the statistics fields of the recorder panel from recorder().
void showRecorderStatistics();

int CC_PICBTNrecfile(QWidget* control, int event);
int CC_DROPrs232mode(QWidget* control, int event);
int CC_NUMsample(QWidget* control, int event);
int CC_NUMinctime(QWidget* control, int event);
int CC_CBTNStartRecord(QWidget* control, int event);
int CC_PICBTNStopRecord(QWidget* control, int event);
void installRecorderCallbacks();
