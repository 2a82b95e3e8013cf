// SPDX-License-Identifier: GPL-3.0-or-later
// The recording on the recorder panel: the Start button starts a recording
// of the session (link/recording.h) with the panel's mode, increment, sample
// count and record file, and the panel follows it: the status box, the
// sample counter, the elapsed time, the statistics and the live displays,
// at most four times a second.
#include "recording.h"
#include "recorder.h"
#include "statsview.h"

#include "core/recordfile.h"
#include "link/recording.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/ratedisplay.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

namespace {
// The progress on the panels (state text, sample counter, status line, live
// displays, elapsed time, statistics) is shown at most four times a second:
// painting each of 20 samples a second would cost more than the recording.
// It is also shown that often with no sample coming, so the elapsed time
// keeps running.
constexpr double kDisplayRefresh = 0.25;
// A recording's sample count is a 16-bit number.
constexpr size_t kMaxHeldSamples = 65535;

// The file is then created anew, never opened as it is: anything that takes
// its name meanwhile, a link included, ends the recording with the file error.
bool recordFileMayBeWritten() {
    if (!QFileInfo::exists(programPaths().rec_fname)) return true;
    if (!ConfirmPopup(QStringLiteral("ATTENTION !"),
                      QStringLiteral("File already exist - overwrite ?")))
        return false;
    QFile::remove(programPaths().rec_fname);
    return true;
}

// A new recording is evaluated from its first sample, with the subgroup
// size set now, against the band in force whenever the figures are shown.
void startStatistics() {
    recorder().samples.clear();
    restartStatistics();
}

void showRecordingStarted(const QDateTime& start) {
    colourRecStatus(kRecordingBack, kRecordingText, true);
    setValue(forms().recorder.RECSTATUS, QString());
    const Ui::RecorderPanel& panel = forms().recorder;
    for (QWidget* display : std::initializer_list<QWidget*>{
             panel.RECDATE, panel.RECTIME, panel.RECCOUNT, panel.RECDAYS, panel.RECHOURS,
             panel.RECMINUTES, panel.RECSECONDS})
        display->setEnabled(true);
    setValue(forms().recorder.RECDATE, start.toString(QStringLiteral("MM-dd-yyyy")));
    setValue(forms().recorder.RECTIME, start.toString(QStringLiteral("HH:mm:ss")));
    setValue(forms().recorder.RECCOUNT, 0);
}

QString phaseText(RecPhase phase) {
    switch (phase) {
    case RecPhase::AwaitingReply:
        return QStringLiteral("DATA-RECORDER: RS-232-BUSY ...");
    case RecPhase::Appending:
        return QStringLiteral("APPEND TO DATA-FILE...");
    case RecPhase::WaitingForTrigger:
        return QStringLiteral("WAITING FOR EXT.-TRIGGER ...");
    case RecPhase::Starting:
        break;
    }
    return {};
}

void showProgress() {
    RecordingProgress& shown = recorder().progress;
    const Recording& r = *recorder().current;
    shown.shownAt = sensor().now();
    setValue(forms().recorder.RECSTATUS, phaseText(r.phase()));
    showRecTime(uint64_t(shown.shownAt - r.startedAt()));
    showRecorderStatistics();
    if (!std::exchange(shown.newSample, false)) return;
    PlotVIDEOBarGraph();
    setValue(forms().recorder.RECCOUNT, int(r.count()));
    sensor().showStatus(QStringLiteral("Data-Recorder active!   Sample: %1").arg(r.count()));
}

void refreshProgress() {
    if (sensor().now() - recorder().progress.shownAt >= kDisplayRefresh) showProgress();
}

// Taken for every sample; drawn by the next refresh.
void takeSample(const RecordSample& sample) {
    recorder().progress.newSample = true;
    noteMeasurementSample();
    if (recorder().samples.size() < kMaxHeldSamples) recorder().samples.push_back(sample);
    addToStatistics(sample);
}

void showEnd(RecEnd end) {
    recorder().progress.clock->stop();
    showProgress();
    resetRateDisplay();
    recorder().end = end;
    showRecordingEnd(end, recorder().current->fileError());
    recorder().recording = false;
    statsRecordingEnded();
}

void followRecording(Recording& r) {
    RecordingProgress& progress = recorder().progress;
    progress = {};
    QObject::connect(&r, &Recording::sampleTaken, &r, takeSample);
    QObject::connect(&r, &Recording::progressed, &r, refreshProgress);
    QObject::connect(&r, &Recording::finished, &r, showEnd);
    progress.clock = std::make_unique<QTimer>();
    progress.clock->setTimerType(Qt::PreciseTimer);
    QObject::connect(progress.clock.get(), &QTimer::timeout, &r, refreshProgress);
    progress.clock->start(sensor().clock().milliseconds(kDisplayRefresh));
}

// The increment and the sample count as the panel shows them; the scale as
// the parameter set holds it now.
void startRecording() {
    const Ui::RecorderPanel& panel = forms().recorder;
    RecordingPlan plan;
    plan.mode = panel.DROPrs232mode->currentIndex();
    plan.increment = panel.NUMinctime->value();
    plan.samples = uint16_t(panel.NUMsample->value());
    plan.path = programPaths().rec_fname;
    recorder().current = std::make_shared<Recording>(sensor(), plan);
    Recording& r = *recorder().current;
    showRecordingStarted(plan.start);
    startStatistics();
    followRecording(r);
    // The statistics view, open or opened later, draws the recording live.
    statsRecordingStarted();
    QObject::connect(&r, &Recording::sampleTaken, &r, statsSampleTaken);
    r.start();
    if (!r.ended()) startRateDisplay(plan.mode == RecPolled ? plan.increment : kSensorSendsTick);
}
} // namespace

int CC_CBTNStartRecord(QWidget*, int event) {
    // A second Start while a recording is still ending would write into the
    // file the first one holds open; another activity holds the line.
    if (event != EVENT_COMMIT || recorder().recording || sensor().activity() != Activity::Idle)
        return 0;
    if (!recordFileMayBeWritten()) return 0;
    recorder().recording = true; // until the recording has ended
    startRecording();
    return 0;
}
