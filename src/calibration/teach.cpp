// SPDX-License-Identifier: GPL-3.0-or-later
#include "teach.h"

#include "link/sensorcommands.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <algorithm>

namespace {
constexpr int kTeachCursor = 1;
constexpr double kTeachCursorY = 0.75;

// The cursor stays on the CCD line: 0 goes to pixel 1, a position past the
// line to its last pixel.
void placeTeachCursor(int teachValue) {
    const int x = std::max(1, std::min(teachValue, int(sensor().geometry.ccdvirtpixel)));
    forms().main.BARGRAPH->SetGraphCursor(kTeachCursor, x, kTeachCursorY);
}

// The sensor is taught with the para0 words as the panels show them; the
// cursor shows the teach value the sensor reported, or the panel's when it
// did not answer.
void teach() {
    Session& session = sensor();
    // Refused, the panels' values stay out of the parameter block too.
    if (session.admit(SensorRequest::Teach) == CommandResult::Busy) return;
    GetPanelValues();
    teachSetpoint(session);
    placeTeachCursor(session.parameter.para0[TeachValue]);
}

// Past the line becomes its last but one pixel; 0 becomes 1.
int boundedTeachValue(int value) {
    if (value > sensor().geometry.ccdvirtpixel) return sensor().geometry.ccdvirtpixel - 1;
    return value == 0 ? 1 : value;
}
} // namespace

int CC_ButtonTeach(QWidget*, int event) {
    if (event == EVENT_COMMIT) teach();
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
