// SPDX-License-Identifier: GPL-3.0-or-later
#include "teach.h"

#include "link/connection.h"
#include "link/frames.h"
#include "link/paramxfer.h"
#include "link/sensorstate.h"
#include "link/status.h"
#include "link/words.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "platform/serial.h"
#include "ui/forms.h"

#include <algorithm>

namespace {
constexpr int kTeachCursor = 1;
constexpr double kTeachCursorY = 0.75;
// Pause between the reads of the two sets after a teach, seconds.
constexpr double kBetweenReads = 0.1;

// The cursor stays on the CCD line: 0 goes to pixel 1, a position past the
// line to its last pixel.
void placeTeachCursor(int teachValue) {
    const int x = std::max(1, std::min(teachValue, int(geo.ccdvirtpixel)));
    forms().main.BARGRAPH->SetGraphCursor(kTeachCursor, x, kTeachCursorY);
}

// Sends the para0 words as the panels show them with command 6; the sensor
// replaces their teach value by the position it measures. A time-out also
// ends a measurement run in progress.
void teachSetpoint() {
    const int port = conn.rs232port;
    FlushInQ(port);
    FlushOutQ(port);
    GetPanelValues();
    CopyVarsToPP(0);
    writeRequest(port, CmdTeach, 0);
    // The time-out counts from the write: the write may first have let the
    // line settle after an earlier time-out.
    const double sent = Timer();
    ProcessSystemEvents();
    showStatus(QStringLiteral("New setpoint value teached!"));
    if (waitRx(RX_ANSWER, sent) == RX_ANSWER) {
        PushGET(RAM, 0);
        pause(kBetweenReads);
        PushGET(RAM, 1);
    } else {
        showStatus(QStringLiteral("Timeout RS232-Line!"));
        lnk.stop_flag = STOP_STOPPED;
    }
    placeTeachCursor(parameter.para0[TeachValue]);
    // A run waiting for its measurement frame lost it to this exchange: a
    // measurement frame's kind makes it send its next request.
    if (lnk.stop_flag == STOP_RUNNING) lnk.rx_flag = RX_MEASUREMENT;
}

// Past the line becomes its last but one pixel; 0 becomes 1.
int boundedTeachValue(int value) {
    if (value > geo.ccdvirtpixel) return geo.ccdvirtpixel - 1;
    return value == 0 ? 1 : value;
}
} // namespace

int CC_ButtonTeach(QWidget*, int event) {
    if (event == EVENT_COMMIT) teachSetpoint();
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().para2.ButtonTeach,
                    QStringLiteral("TEACH-BUTTON:\nStart teach procedure at ORVAN-sensor.\nThe "
                                   "actual pixel-position == teach value"),
                    100, -10, false);
    return 0;
}

int CC_NEDITTeach(QWidget*, int event) {
    if (event == EVENT_COMMIT)
        setValue(forms().para2.NEDITTeach, boundedTeachValue(forms().para2.NEDITTeach->value()));
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().para2.NEDITTeach,
                    QStringLiteral("TEACH-VALUE [Pixel]:\nEdit-field to preset the "
                                   "pixel-position\nof the setpoint value == teach value."),
                    130, -5);
    return 0;
}

void installTeachCallbacks() {
    InstallCtrlCallback(forms().para2.ButtonTeach, CC_ButtonTeach);
    InstallCtrlCallback(forms().para2.NEDITTeach, CC_NEDITTeach);
}
