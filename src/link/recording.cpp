// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording.h"
#include "session.h"

#include "platform/serial.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

Recording::Recording(Session& session, RecordingPlan plan)
    : session_(session), plan_(std::move(plan)) {
    header_ = {plan_.start,
               plan_.increment,
               plan_.samples,
               plan_.mode,
               session_.parameter.umSlope,
               session_.parameter.umOffset};
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

Recording::~Recording() {
    unlink();
}

// Hears no more of the session and its timer.
void Recording::unlink() {
    wake_.stop();
    for (const QMetaObject::Connection& link : links_)
        QObject::disconnect(link);
    links_.clear();
}

void Recording::start() {
    startedAt_ = session_.now();
    port_ = session_.connection.rs232port;
    if (session_.admit(SensorRequest::Recording) == CommandResult::Busy) return refused();
    session_.begin(Activity::Recording);
    // The file is created anew, never opened as it is: anything that takes
    // its name meanwhile, a link included, ends the recording with the file
    // error.
    const bool headerWritten =
        plan_.path.isEmpty() ||
        (file_.open(plan_.path) && file_.append(recordHeader(header_)) && file_.sync());
    if (headerWritten) {
        emit session_.recordingStarted(this);
        return startSampling();
    }
    fileFailed_ = true;
    finish();
}

void Recording::startSampling() {
    FlushInQ(port_);
    FlushOutQ(port_);
    increment_ = plan_.mode == RecPolled ? plan_.increment : kSensorSendsTick;
    startedAt_ = session_.now();
    tick_ = startedAt_ - kSensorSendsTick; // mode 1 says it waits from the start
    due_ = startedAt_ + increment_;        // the first sample one increment after the start
    if (plan_.mode != RecPolled) {
        session_.receiveEveryFrame(&frames_);
        links_.push_back(connect(&session_, &Session::framesStreamed, this, [this] { step(); }));
    }
    // A Stop ends the recording once the call that asked for it (which may
    // still send a dummy frame) has returned.
    links_.push_back(connect(
        &session_, &Session::stopRequested, this, [this] { step(); }, Qt::QueuedConnection));
    // A program closed during a recording ends it, the rows on the disk.
    links_.push_back(connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { step(); }));
    links_.push_back(connect(&wake_, &QTimer::timeout, this, [this] { step(); }));
    session_.line.stop_flag = STOP_RUNNING;
    session_.line.graph_flag = 0;
    session_.line.rx_flag = RX_NONE;
    step();
}

// The rows are put onto the disk in batches (see RecordWriter).
void Recording::keepOnDisk() {
    if (file_.isOpen() && !file_.syncIfDue()) fileFailed_ = true;
}

// Sleeps until at (clock seconds), unless an event comes first; the next
// sync of the rows does not wait for a frame.
void Recording::wakeUpAt(double at) {
    if (file_.isOpen()) at = std::min(at, file_.syncDue());
    wake_.start(session_.clock().milliseconds(at - session_.now()));
}

void Recording::takeSample(const FrameWords& words) {
    session_.pp = words;
    session_.CopyPPtoRAW18();
    const RecordSample sample = recorderSample(session_.pp);
    if (file_.isOpen() && !file_.append(recordRow(sample))) {
        fileFailed_ = true;
        return;
    }
    ++count_;
    session_.line.graph_flag = 0;
    // In mode 0 the request just answered has left the line; emptying the
    // output queue there could only cut off a Stop's dummy frame.
    if (plan_.mode != RecPolled) FlushOutQ(port_);
    phase_ = RecPhase::Appending;
    unannounced_ = sample;
}

void Recording::announceSample() {
    if (!unannounced_) return;
    const RecordSample sample = *unannounced_;
    unannounced_.reset();
    emit sampleTaken(sample);
}

// No frame can come any more, or none came in time. A stop asked for
// meanwhile stands: its dummy frame may have cleared the reply.
void Recording::linkFailed() {
    if (session_.line.stop_flag != STOP_RUNNING) return;
    session_.showStatus(QStringLiteral("Timeout RS232-Line!"));
    session_.line.stop_flag = STOP_REC_TIMEOUT;
}

// Mode 0, the reply to a request, or its time-out. The frame is decoded
// again from the receive buffer: a dummy frame sent meanwhile (the left
// click of a Stop) clears pp. The next request goes out before the sample
// and progressed() are announced, so front ends write and draw while the
// request is on the line.
void Recording::takeReply(int kind) {
    awaitingReply_ = false;
    if (kind == RX_NONE) {
        linkFailed();
    } else {
        FrameWords words{};
        if (kind == RX_RECORDER &&
            decodeFrame(session_.line.readBuffer.data(), words) == RX_RECORDER)
            takeSample(words);
        session_.line.rx_flag = RX_NONE;
    }
    step();
    announceSample();
    if (!ended_) emit progressed();
}

// Mode 0: one request when it is due, then its reply or time-out. A Stop
// takes effect when the reply has come. Rows due on the disk are synced
// while the request is on the line.
void Recording::pollStep() {
    if (session_.now() < due_) {
        keepOnDisk();
        return wakeUpAt(due_);
    }
    session_.CopyVarsToPP(0);
    // The next request is due one increment after this one was written (the
    // write may first let the line settle after a time-out): after a late
    // reply it goes out at once, and the samples after it are one increment
    // apart again.
    awaitingReply_ = true;
    session_.post(
        {CmdRecorder}, Expected::quietly(RX_NONE), [this](int kind) { takeReply(kind); },
        [this](int) {
            due_ = session_.now() + increment_;
            keepOnDisk();
        });
    phase_ = RecPhase::AwaitingReply;
    announceSample(); // the sample just taken, with its successor's request on the line
    emit progressed();
}

// Modes 1 to 3: the sensor sends; every recorder frame received becomes a row.
void Recording::streamStep() {
    if (session_.now() - tick_ >= kSensorSendsTick) {
        tick_ = session_.now();
        if (plan_.mode == RecExtTrigger) phase_ = RecPhase::WaitingForTrigger;
    }
    keepOnDisk();
    while (!frames_.empty() && count_ < plan_.samples && !fileFailed_) {
        takeSample(frames_.front());
        frames_.pop_front();
        announceSample();
    }
    wakeUpAt(tick_ + kSensorSendsTick);
    emit progressed();
}

// Moves the recording on after any event: ends it when complete, stopped,
// failed or its line is gone, else takes the next pass.
void Recording::step() {
    if (ended_ || awaitingReply_) return;
    // Checked before the first sample too: a sample count of 0 takes none.
    if (count_ >= plan_.samples) session_.line.stop_flag = STOP_COMPLETE;
    if (session_.line.stop_flag != STOP_RUNNING || fileFailed_) return finish();
    if (session_.portClosed()) {
        linkFailed();
        return finish();
    }
    if (plan_.mode == RecPolled)
        pollStep();
    else
        streamStep();
}

RecEnd Recording::endOf() const {
    if (fileFailed_) return RecEnd::FileError;
    if (session_.line.stop_flag == STOP_COMPLETE) return RecEnd::Completed;
    if (session_.line.stop_flag == STOP_REC_TIMEOUT) return RecEnd::Timeout;
    return RecEnd::Stopped;
}

// Ends a recording that never began: the line, the activity and any file
// are left as they are.
void Recording::refused() {
    ended_ = true;
    end_ = RecEnd::Refused;
    emit finished(end_);
}

void Recording::finish() {
    announceSample(); // the last sample comes before the end
    ended_ = true;
    unlink();
    if (file_.isOpen() && !file_.close()) fileFailed_ = true;
    session_.line.rx_flag = RX_NONE;
    session_.line.graph_flag = 0;
    // Only what came in is discarded. A Stop ends the recording a moment
    // after its dummy frame was written, and emptying the output queue here
    // would cut that frame off before it has left (36 bytes take 19 ms at
    // 19200 baud); every request was handed to the driver whole.
    FlushInQ(port_);
    session_.installReceiveCallback();
    session_.setActivity(Activity::Idle);
    if (fileFailed_) session_.requestStop();
    end_ = endOf();
    emit finished(end_);
}
