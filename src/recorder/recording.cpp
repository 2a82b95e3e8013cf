// SPDX-License-Identifier: GPL-3.0-or-later
// A recording: the header, then one row per sample until the sample count is
// reached, the operator stops it, the link fails or the record file cannot be
// written. In RS-232-Mode 0 the console asks for each sample (command 18)
// one time increment after it asked for the previous one; in the other modes
// the sensor sends recorder frames by itself, and every one of them becomes a
// row, in order, however closely they follow each other on the line.
//
// The recording is driven by events: a reply, the frames the sensor streams,
// a Stop, and a timer for the next request, the progress shown and the rows'
// sync. The Start button's callback returns at once.
#include "recording.h"
#include "recorder.h"
#include "recordwriter.h"

#include "core/recordfile.h"
#include "core/viewmodel.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "ui/forms.h"
#include "views/ratedisplay.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

// One recording, from its Start to its end.
struct Recording {
    int port = 1;
    // Wakes the recording when the next request, progress or sync is due.
    QTimer wake;
    std::vector<QMetaObject::Connection> links; // to the session's signals
    bool awaitingReply = false;                 // mode 0: a request is on the line
    bool ended = false;
    int mode = RecPolled;
    double increment = 0.0;
    uint16_t samples = 0;
    double start = 0.0;
    double due = 0.0;  // mode 0: when the next request is due
    double tick = 0.0; // modes 1 to 3: last look at the line
    // Modes 1 to 3: the recorder frames received and not yet written.
    std::deque<FrameWords> frames;
    uint32_t count = 0;
    bool fileFailed = false;
    RecordWriter file;
    QString state;          // the status box's text, as last set
    double shownAt = -1.0;  // sensor().now() when the progress was last shown
    bool newSample = false; // a sample has come since then

    // Hears no more of the session and its timer.
    void unlink() {
        wake.stop();
        for (const QMetaObject::Connection& link : links)
            QObject::disconnect(link);
    }
    ~Recording() { unlink(); }
};

namespace {
// Modes 1 to 3 look at the line every 0.1 s for the status box.
constexpr double kSensorSendsTick = 0.1;
// The progress on the panels (state text, sample counter, status line, live
// displays, elapsed time, statistics) is shown at most four times a second:
// painting each of 20 samples a second would cost more than the recording.
// It is also the longest sleep of the loop, so the elapsed time keeps running.
constexpr double kDisplayRefresh = 0.25;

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

// The tolerance band in force, in pixels and on the micrometre scale, as the
// live displays evaluate it (in Hardware-Mode 1 and 3 the sensor's own band
// of the last measurement frame); none when both tolerances are 0.
void startStatistics() {
    recorder().micrometres = RecStats{};
    recorder().pixels = RecStats{};
    recorder().pixelBand.reset();
    recorder().micrometreBand.reset();
    const Tolerances band = activeTolerances(sensor().parameter, sensor().live.tol);
    if (band.upper != 0 || band.lower != 0) {
        recorder().pixelBand = pixelBand(sensor().parameter.para0[TeachValue], uint16_t(band.upper),
                                         uint16_t(band.lower));
        recorder().micrometreBand = micrometreBand(
            *recorder().pixelBand, sensor().parameter.umSlope, sensor().parameter.umOffset);
    }
    showRecorderStatistics();
}

void showRecordingStarted(const QDateTime& start) {
    dimCompetingCommands(true);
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

// Lines 1 to 7 into a new record file; the increment and the sample count as
// the panel shows them, the scale as the parameter set holds it now.
bool writeFileHeader(RecordWriter& file, int mode, const QDateTime& start) {
    const RecordHeader header{
        start, forms().recorder.NUMinctime->value(), uint16_t(forms().recorder.NUMsample->value()),
        mode,  sensor().parameter.umSlope,           sensor().parameter.umOffset};
    return file.open(programPaths().rec_fname) && file.append(recordHeader(header)) && file.sync();
}

void showProgress(Recording& r) {
    r.shownAt = sensor().now();
    setValue(forms().recorder.RECSTATUS, r.state);
    showRecTime(uint64_t(r.shownAt - r.start));
    showRecorderStatistics();
    if (!std::exchange(r.newSample, false)) return;
    PlotVIDEOBarGraph();
    setValue(forms().recorder.RECCOUNT, int(r.count));
    sensor().showStatus(QStringLiteral("Data-Recorder active!   Sample: %1").arg(r.count));
}

void refreshProgress(Recording& r) {
    if (sensor().now() - r.shownAt >= kDisplayRefresh) showProgress(r);
}

void setState(Recording& r, const QString& text) {
    r.state = text;
    refreshProgress(r);
}

void fail(Recording& r) {
    r.fileFailed = true;
}

// The rows are put onto the disk in batches (see RecordWriter).
void keepOnDisk(Recording& r) {
    if (!r.file.syncIfDue()) fail(r);
}

// The longest a pass may sleep: the progress and the next sync of the rows
// are not to wait for a frame.
double wakeAt(const Recording& r, double due) {
    return std::min({due, sensor().now() + kDisplayRefresh, r.file.syncDue()});
}

void takeSample(Recording& r, const FrameWords& words) {
    sensor().pp = words;
    sensor().CopyPPtoRAW18();
    const RecordSample sample = recorderSample(sensor().pp);
    if (!r.file.append(recordRow(sample))) return fail(r);
    ++r.count;
    r.newSample = true;
    noteMeasurementSample();
    addToStatistics(sample);
    sensor().line.graph_flag = 0;
    FlushOutQ(r.port);
    r.state = QStringLiteral("APPEND TO DATA-FILE...");
}

// No frame can come any more, or none came in time. A stop the operator
// asked for meanwhile stands: its dummy frame may have cleared the reply.
void linkFailed() {
    if (sensor().line.stop_flag != STOP_RUNNING) return;
    sensor().showStatus(QStringLiteral("Timeout RS232-Line!"));
    sensor().line.stop_flag = STOP_REC_TIMEOUT;
}

void step(Recording& r);

// Sleeps until at (clock seconds), unless an event comes first.
void wakeUpAt(Recording& r, double at) {
    r.wake.start(sensor().clock().milliseconds(at - sensor().now()));
}

// Mode 0, the reply to a request, or its time-out. The frame is decoded
// again from the receive buffer: a dummy frame sent meanwhile (the left
// click of a Stop) clears pp. The next request goes out before the row is
// shown, so the display is drawn while it is on the line.
void takeReply(Recording& r, int kind) {
    r.awaitingReply = false;
    if (kind == RX_NONE) {
        linkFailed();
    } else {
        FrameWords words{};
        if (kind == RX_RECORDER &&
            decodeFrame(sensor().line.readBuffer.data(), words) == RX_RECORDER)
            takeSample(r, words);
        sensor().line.rx_flag = RX_NONE;
    }
    step(r);
    if (!r.ended) refreshProgress(r);
}

// Mode 0: one request when it is due, then its reply or time-out. A Stop
// takes effect when the reply has come. Rows due on the disk are synced
// while the request is on the line.
void pollStep(Recording& r) {
    if (sensor().now() < r.due) {
        keepOnDisk(r);
        return wakeUpAt(r, wakeAt(r, r.due));
    }
    r.state = QStringLiteral("DATA-RECORDER: RS-232-BUSY ...");
    sensor().CopyVarsToPP(0);
    // The next request is due one increment after this one was written (the
    // write may first let the line settle after a time-out): after a late
    // reply it goes out at once, and the samples after it are one increment
    // apart again.
    r.awaitingReply = true;
    sensor().post(
        {CmdRecorder}, Expected::quietly(RX_NONE), [&r](int kind) { takeReply(r, kind); },
        [&r](int) {
            r.due = sensor().now() + r.increment;
            keepOnDisk(r);
        });
    refreshProgress(r);
}

// Modes 1 to 3: the sensor sends; every recorder frame received becomes a row.
void streamStep(Recording& r) {
    if (sensor().now() - r.tick >= kSensorSendsTick) {
        r.tick = sensor().now();
        if (r.mode == RecExtTrigger) setState(r, QStringLiteral("WAITING FOR EXT.-TRIGGER ..."));
    }
    keepOnDisk(r);
    while (!r.frames.empty() && r.count < r.samples && !r.fileFailed) {
        takeSample(r, r.frames.front());
        r.frames.pop_front();
    }
    refreshProgress(r);
    wakeUpAt(r, wakeAt(r, r.tick + kSensorSendsTick));
}

void finish(Recording& r);

// Moves the recording on after any event: ends it when complete, stopped,
// failed or its line is gone, else takes the next pass.
void step(Recording& r) {
    if (r.ended || r.awaitingReply) return;
    // Checked before the first sample too: a sample count of 0 takes none.
    if (r.count >= r.samples) sensor().line.stop_flag = STOP_COMPLETE;
    if (sensor().line.stop_flag != STOP_RUNNING || r.fileFailed) return finish(r);
    if (sensor().portClosed()) {
        linkFailed();
        return finish(r);
    }
    if (r.mode == RecPolled)
        pollStep(r);
    else
        streamStep(r);
}

void endRecording(Recording& r) {
    showProgress(r);
    resetRateDisplay();
    if (!r.file.close()) r.fileFailed = true;
    sensor().line.rx_flag = RX_NONE;
    sensor().line.graph_flag = 0;
    FlushInQ(r.port);
    FlushOutQ(r.port);
    sensor().installReceiveCallback();
    ProcessSystemEvents();
    dimCompetingCommands(false);
}

RecEnd endOf(const Recording& r) {
    if (r.fileFailed) return RecEnd::FileError;
    if (sensor().line.stop_flag == STOP_COMPLETE) return RecEnd::Completed;
    if (sensor().line.stop_flag == STOP_REC_TIMEOUT) return RecEnd::Timeout;
    return RecEnd::Stopped;
}

void finish(Recording& r) {
    r.ended = true;
    r.unlink();
    endRecording(r);
    if (r.fileFailed) sensor().requestStop();
    recorder().end = endOf(r);
    showRecordingEnd(recorder().end, r.file.errorString());
    recorder().recording = false;
}

// Starts sampling once the header is on the disk.
void startSampling(Recording& r) {
    FlushInQ(r.port);
    FlushOutQ(r.port);
    r.increment = r.mode == RecPolled ? forms().recorder.NUMinctime->value() : kSensorSendsTick;
    r.samples = uint16_t(forms().recorder.NUMsample->value());
    r.start = sensor().now();
    r.tick = r.start - kSensorSendsTick; // mode 1 says it waits from the start
    r.due = r.start + r.increment;       // the first sample one increment after the start
    Session& session = sensor();
    if (r.mode != RecPolled) {
        session.receiveEveryFrame(&r.frames);
        r.links.push_back(QObject::connect(&session, &Session::framesStreamed, [&r] { step(r); }));
    }
    // A Stop ends the recording once the callback that asked for it (which
    // may still send a dummy frame) has returned.
    r.links.push_back(QObject::connect(
        &session, &Session::stopRequested, &r.wake, [&r] { step(r); }, Qt::QueuedConnection));
    // A console closed during a recording ends it, the rows on the disk.
    r.links.push_back(QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&r] { step(r); }));
    r.wake.setSingleShot(true);
    r.wake.setTimerType(Qt::PreciseTimer);
    r.links.push_back(QObject::connect(&r.wake, &QTimer::timeout, [&r] { step(r); }));
    session.line.stop_flag = STOP_RUNNING;
    session.line.graph_flag = 0;
    session.line.rx_flag = RX_NONE;
    startRateDisplay(r.increment);
    step(r);
}

void startRecording() {
    recorder().current = std::make_shared<Recording>();
    Recording& r = *recorder().current;
    r.start = sensor().now();
    r.port = sensor().connection.rs232port;
    r.mode = forms().recorder.DROPrs232mode->currentIndex();
    const QDateTime start = QDateTime::currentDateTime();
    showRecordingStarted(start);
    startStatistics();
    if (writeFileHeader(r.file, r.mode, start)) return startSampling(r);
    r.fileFailed = true;
    finish(r);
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
