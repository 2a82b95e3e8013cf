// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO modes: one measurement frame after the other, shown as it
// arrives, and in VIDEO mode the whole intensity profile after each frame.
// Both are driven by the replies: the receive callback moves them on, a
// reply timer ends them when the sensor falls silent, and the event loop is
// free between two replies.
#include "session.h"

#include "platform/serial.h"

RunHold::RunHold(Session& session) : session_(session) {
    session_.holdRun();
    session_.awaitRunReply();
}

// A command made during a RUN while a measurement request is on the line
// lets that reply come first: the sensor answers the request whatever the
// queues' flush, and its frame would otherwise arrive in the middle of the
// command's own exchange and take the place of the command's answer. Bounded
// by one reply time-out; held, the frame starts no next request.
void Session::awaitRunReply() {
    if (activity_ != Activity::Run || holds_ != 1 || !replyTimer_.isActive()) return;
    clock().sleepUntil([this] { return line.rx_flag != RX_NONE || portClosed(); },
                       now() + timeouts.reply);
}

RunHold::~RunHold() {
    session_.releaseRun(true);
}

void Session::armReplyTimer() {
    replyTimer_.start(timeouts.reply, clock());
}

// Only a measurement frame is shown: the answer to a Reset, Send or Teach
// sent between two requests also raises graph_flag, but its words are no
// live values (its word 5 would overwrite the teach value).
bool Session::frameToShow() const {
    return line.graph_flag == 1 && line.frame_kind == RX_MEASUREMENT;
}

// A measurement request with the frame words as they are; its reply, or its
// time-out, moves the mode on.
void Session::requestMeasurement() {
    line.graph_flag = 0;
    const int written = writeFrame(CmdMeasure, 0, pp);
    line.rx_flag = RX_NONE;
    armReplyTimer();
    if (written == kFrameSize) showStatus(QStringLiteral("Line Ok!"));
}

CommandResult Session::PushRUN() {
    if (admit(SensorRequest::Run) == CommandResult::Busy) return CommandResult::Busy;
    begin(Activity::Run);
    line.stop_flag = STOP_RUNNING;
    line.graph_flag = 0;
    line.rx_flag = RX_NONE;
    requestMeasurement();
    return CommandResult::Accepted;
}

// A frame arrived (or the line was handed back): the next request goes out
// before the frame is shown, so the drawing happens while it is on the line.
void Session::runStep() {
    if (line.stop_flag != STOP_RUNNING) return endRun();
    if (portClosed()) return replyTimedOut();
    const bool show = frameToShow();
    const bool asksAgain = line.rx_flag == RX_MEASUREMENT;
    if (line.graph_flag == 1) {
        if (show) CopyPPtoRAW36();
        line.graph_flag = 0;
        if (!asksAgain) FlushQueues(port()); // the request's own write empties them
    }
    if (asksAgain) {
        CopyVarsToPP(0); // with the teach value the frame just brought
        writeRequest(CmdMeasure, 0);
        armReplyTimer();
    }
    if (show) emit measurementReceived();
}

void Session::endRun() {
    replyTimer_.stop();
    setActivity(Activity::Idle);
    PushSTOP();
    line.rx_flag = RX_NONE;
    line.graph_flag = 0;
    FlushQueues(port());
}

void Session::releaseRun(bool handBack) {
    if (--holds_ > 0 || activity_ != Activity::Run) return;
    if (line.stop_flag != STOP_RUNNING) return endRun();
    if (handBack) {
        // The exchanges took the reply the run waited for: it asks again.
        line.rx_flag = RX_MEASUREMENT;
        runStep();
    } else if (!replyTimer_.isActive()) {
        replyTimedOut(); // its time ran out while the exchange waited
    }
}

void Session::requestStop() {
    line.stop_flag = STOP_STOPPED;
    if (activity_ == Activity::Run && holds_ == 0) endRun();
    emit stopRequested();
}

// The receive callback took a frame: RUN or VIDEO moves on, unless a command
// holds the line (an exchange waiting, the line settling).
void Session::stepMode() {
    if (posted_ && replyArrived(posted_->expected, posted_->command)) return endPost(line.rx_flag);
    if (holds_ > 0) return;
    if (activity_ == Activity::Run) runStep();
    if (activity_ == Activity::Video && videoBlock_ < 0) videoMeasurementArrived();
}

void Session::replyTimedOut() {
    if (posted_) return endPost(RX_NONE);
    if (activity_ == Activity::Video && videoBlock_ >= 0) return videoBlockEnded();
    if (activity_ == Activity::Run && holds_ > 0) return; // the hold's end decides
    if (activity_ != Activity::Run && activity_ != Activity::Video) return;
    replyTimer_.stop();
    showStatus(QStringLiteral("Timeout RS232-Line!"));
    noteTimeOut();
    line.stop_flag = STOP_TIMEOUT;
    activity_ == Activity::Run ? endRun() : endVideo();
}

// The port is gone: a mode waiting for a reply ends as after a time-out.
void Session::modeLinkFailed() {
    if (replyTimer_.isActive()) replyTimedOut();
}

CommandResult Session::PushVIDEO() {
    if (admit(SensorRequest::Video) == CommandResult::Busy) return CommandResult::Busy;
    begin(Activity::Video);
    line.stop_flag = STOP_RUNNING;
    videoBlock_ = -1;
    requestMeasurement();
    return CommandResult::Accepted;
}

// The cycle's measurement frame: the profile's four blocks follow. Any other
// frame is no reply to the request, which waits on.
void Session::videoMeasurementArrived() {
    if (line.rx_flag != RX_MEASUREMENT) return;
    if (line.frame_kind == RX_MEASUREMENT) CopyPPtoRAW36();
    removeReceiveCallback();
    requestVideoBlock(0); // its write empties both queues
}

// A block that fails skips this cycle's drawing; unless stopped, the next
// cycle starts with a new measurement request. A Stop takes effect here, at
// the end of a cycle: the sensor is not left in the middle of a block reply.
// The next cycle's measurement request goes out before the profile is
// drawn, so the drawing happens while it is on the line.
void Session::endVideoCycle(bool complete) {
    videoBlock_ = -1;
    installReceiveCallback();
    const bool goesOn = line.stop_flag == STOP_RUNNING && !portClosed();
    if (goesOn) requestMeasurement();
    if (complete) emit profileReceived();
    if (goesOn) return;
    if (line.stop_flag != STOP_RUNNING) return endVideo();
    replyTimedOut();
}

void Session::endVideo() {
    replyTimer_.stop();
    videoBlock_ = -1;
    setActivity(Activity::Idle);
    PushSTOP();
    installReceiveCallback();
    FlushOutQ(port());
    FlushInQ(port());
}
