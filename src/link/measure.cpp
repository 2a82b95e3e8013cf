// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure.h"

#include "activity.h"
#include "connection.h"
#include "core/recordfile.h"
#include "frames.h"
#include "hooks.h"
#include "link/sensorstate.h"
#include "link/words.h"
#include "paramxfer.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "status.h"
#include "transfer.h"
#include "ui/ids.h"

namespace {
void emptyQueues(int port) {
    FlushInQ(port);
    FlushOutQ(port);
}

// RUN mode shows the roll graph; VIDEO mode the video graph.
void showGraphsFor(bool run) {
    SetCtrlVisible(pPA, PA::GRAPHVideo, !run);
    SetCtrlVisible(pPA, PA::GRAPHData, false);
    SetCtrlVisible(pPA, PA::TOGGButtonRaw, !run);
    SetCtrlVisible(pPA, PA::GRAPHRaw, run);
    SetCtrlVisible(pPA, PA::TOGGButtonZoom, run);
}

// Only a measurement frame is shown: the answer to a Reset, Send or Teach
// sent between two requests also raises graph_flag, but its words are no
// live values (its word 5 would overwrite the teach value).
bool frameToShow() {
    return lnk.graph_flag == 1 && lnk.frame_kind == RX_MEASUREMENT;
}

// Sleeps until a frame waits to be shown, the line is handed back, the run
// is stopped, the port is gone or the request times out.
void waitForRunEvent(int port, double t0) {
    sleepUntil(
        [port] {
            return lnk.graph_flag == 1 || lnk.rx_flag == RX_MEASUREMENT ||
                   lnk.stop_flag != STOP_RUNNING || portClosed(port);
        },
        t0 + TIMEOUT);
}

void runLoop(int port, double t0) {
    for (;;) {
        const bool show = frameToShow();
        if (lnk.graph_flag == 1) {
            if (show) CopyPPtoRAW36();
            lnk.graph_flag = 0;
            emptyQueues(port);
        }
        if (lnk.rx_flag == RX_MEASUREMENT) {
            CopyVarsToPP(0); // with the teach value the frame just brought
            writeRequest(port, CmdMeasure, 0);
            t0 = Timer();
        }
        // Drawn while the next frame is on the line.
        if (show) callHook(linkHooks.measurementReceived);
        if (Timer() - t0 > TIMEOUT || portClosed(port)) {
            showStatus(QStringLiteral("Timeout RS232-Line!"));
            noteTimeOut();
            lnk.stop_flag = STOP_TIMEOUT;
            return;
        }
        waitForRunEvent(port, t0);
        if (lnk.stop_flag != STOP_RUNNING) return;
    }
}
} // namespace

void CopyPPtoRAW36() {
    live.Ledge = pp[0];
    live.Redge = pp[1];
    live.Mvalue = pp[2];
    live.umValue = (uint32_t(pp[4]) << 16) + pp[3];
    parameter.para0[TeachValue] = pp[5];
    live.tol = pp[6];
    live.edcnt = pp[7];
    live.mvstart = pp[8];
    live.mvend = pp[9];
    live.slopeL = pp[10];
    live.anaMax = pp[11];
    live.anaMin = pp[12];
    live.instate = pp[13];
    live.videoMax = pp[14];
    live.slopeR = pp[15];
}

void CopyPPtoRAW18() {
    const RecordSample sample = recorderSample(pp);
    live.Mvalue = sample.Mvalue;
    live.Ledge = sample.Ledge;
    live.Redge = sample.Redge;
    live.umValue = sample.umValue;
    live.edcnt = sample.edcnt;
    live.helpvar = pp[6];
}

int PushGETRAW() {
    const int port = conn.rs232port;
    lnk.graph_flag = 0;
    if (writeRequest(port, CmdMeasure, 0) == kFrameSize) showStatus(QStringLiteral("Line Ok!"));
    if (waitRx(RX_MEASUREMENT, Timer()) == RX_MEASUREMENT) return RX_MEASUREMENT;
    showStatus(QStringLiteral("Timeout RS232-Line!"));
    lnk.stop_flag = STOP_STOPPED;
    return RX_NONE;
}

void PushRUN() {
    const int port = conn.rs232port;
    showGraphsFor(true);
    setActivity(Activity::Run);
    selectRamTarget();
    lnk.stop_flag = STOP_RUNNING;
    lnk.graph_flag = 0;
    lnk.rx_flag = RX_NONE;
    const double t0 = Timer();
    PushGETRAW(); // the loop below sees its frame, or its time-out
    runLoop(port, t0);
    setActivity(Activity::Idle);
    PushSTOP();
    lnk.rx_flag = RX_NONE;
    lnk.graph_flag = 0;
    emptyQueues(port);
}

void PushVIDEO() {
    const int port = conn.rs232port;
    showGraphsFor(false);
    // Send, Reset and Teach stay dimmed too: their requests would land in
    // the middle of a block reply.
    setActivity(Activity::Video);
    lnk.stop_flag = STOP_RUNNING;
    do {
        if (PushGETRAW() == RX_MEASUREMENT) {
            if (lnk.frame_kind == RX_MEASUREMENT) CopyPPtoRAW36();
            // A block that fails skips this cycle's drawing; the next cycle
            // starts with a new measurement request.
            if (readVideoBlocks(src_flag)) callHook(linkHooks.profileReceived);
        } else {
            lnk.stop_flag = STOP_TIMEOUT;
        }
        ProcessSystemEvents();
    } while (lnk.stop_flag == STOP_RUNNING);
    setActivity(Activity::Idle);
    PushSTOP();
    installReceiveCallback(port);
    FlushOutQ(port);
    FlushInQ(port);
}
