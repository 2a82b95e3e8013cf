// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO modes: one measurement frame after the other, shown as it
// arrives, and in VIDEO mode the whole intensity profile after each frame.
#include "session.h"

#include "platform/serial.h"

namespace {
void emptyQueues(int port) {
    FlushInQ(port);
    FlushOutQ(port);
}
} // namespace

// Only a measurement frame is shown: the answer to a Reset, Send or Teach
// sent between two requests also raises graph_flag, but its words are no
// live values (its word 5 would overwrite the teach value).
bool Session::frameToShow() const {
    return line.graph_flag == 1 && line.frame_kind == RX_MEASUREMENT;
}

// Sleeps until a frame waits to be shown, the line is handed back, the run
// is stopped, the port is gone or the request times out.
void Session::waitForRunEvent(double t0) {
    clock().sleepUntil(
        [this] {
            return line.graph_flag == 1 || line.rx_flag == RX_MEASUREMENT ||
                   line.stop_flag != STOP_RUNNING || portClosed();
        },
        t0 + timeouts.reply);
}

void Session::runLoop(double t0) {
    for (;;) {
        const bool show = frameToShow();
        if (line.graph_flag == 1) {
            if (show) CopyPPtoRAW36();
            line.graph_flag = 0;
            emptyQueues(port());
        }
        if (line.rx_flag == RX_MEASUREMENT) {
            CopyVarsToPP(0); // with the teach value the frame just brought
            writeRequest(CmdMeasure, 0);
            t0 = now();
        }
        // Drawn while the next frame is on the line.
        if (show) emit measurementReceived();
        if (now() - t0 > timeouts.reply || portClosed()) {
            showStatus(QStringLiteral("Timeout RS232-Line!"));
            noteTimeOut();
            line.stop_flag = STOP_TIMEOUT;
            return;
        }
        waitForRunEvent(t0);
        if (line.stop_flag != STOP_RUNNING) return;
    }
}

void Session::handLineBackToRun() {
    if (line.stop_flag == STOP_RUNNING) line.rx_flag = RX_MEASUREMENT;
}

int Session::PushGETRAW() {
    line.graph_flag = 0;
    const Expected measurement = Expected::quietly(RX_MEASUREMENT);
    if (exchange({CmdMeasure}, measurement, [this](int written) {
            if (written == kFrameSize) showStatus(QStringLiteral("Line Ok!"));
        }) == RX_MEASUREMENT)
        return RX_MEASUREMENT;
    showStatus(QStringLiteral("Timeout RS232-Line!"));
    requestStop();
    return RX_NONE;
}

void Session::PushRUN() {
    setActivity(Activity::Run);
    line.stop_flag = STOP_RUNNING;
    line.graph_flag = 0;
    line.rx_flag = RX_NONE;
    const double t0 = now();
    PushGETRAW(); // the loop below sees its frame, or its time-out
    runLoop(t0);
    setActivity(Activity::Idle);
    PushSTOP();
    line.rx_flag = RX_NONE;
    line.graph_flag = 0;
    emptyQueues(port());
}

void Session::PushVIDEO() {
    // Send, Reset and Teach stay disabled too: their requests would land in
    // the middle of a block reply.
    setActivity(Activity::Video);
    line.stop_flag = STOP_RUNNING;
    do {
        if (PushGETRAW() == RX_MEASUREMENT) {
            if (line.frame_kind == RX_MEASUREMENT) CopyPPtoRAW36();
            // A block that fails skips this cycle's drawing; the next cycle
            // starts with a new measurement request.
            if (readVideoBlocks(blockSource)) emit profileReceived();
        } else {
            line.stop_flag = STOP_TIMEOUT;
        }
        ProcessSystemEvents();
    } while (line.stop_flag == STOP_RUNNING);
    setActivity(Activity::Idle);
    PushSTOP();
    installReceiveCallback();
    FlushOutQ(port());
    FlushInQ(port());
}
