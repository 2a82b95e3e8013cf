// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help.h"

#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"

#include <QRect>
#include <QWidget>

namespace {
struct BoxRef {
    QWidget* panel;
    const char* name;
};

BoxRef helpBox(HelpBox box) {
    switch (box) {
    case HelpBox::Graph:
        return {pPA, PA::HelpText2};
    case HelpBox::Connection:
        return {pConn, CONN::HelpText3};
    case HelpBox::Main:
        break;
    }
    return {pPA, PA::HelpText1};
}

// Controls on the four child panels are placed in main-panel coordinates,
// where the main-panel help boxes live.
QPoint childPanelOffset(QWidget* panel) {
    for (QWidget* child : {pPara1, pPara2, pRec, pCalib})
        if (panel == child) return child->pos();
    return {};
}
} // namespace

void ContextHelp(QWidget* panel, const char* control, const QString& text, int dx, int dy,
                 bool addWidth, HelpBox box) {
    const QRect rect = GetCtrlBoundingRect(panel, control);
    const QPoint at = rect.topLeft() + childPanelOffset(panel);
    const BoxRef ref = helpBox(box);
    QWidget* helpText = Ctrl(ref.panel, ref.name);
    helpText->move(at.x() + dx + (addWidth ? rect.width() : 0), at.y() + dy);
    // Every box goes to the front: a main-panel box must not vanish behind a
    // child panel, the connection box not behind the connection panel's controls.
    helpText->raise();
    SetCtrlVisible(ref.panel, ref.name, !CtrlVisible(ref.panel, ref.name));
    // The text is set also when the box was just hidden.
    SetCtrlVal(ref.panel, ref.name, text);
}

void hideHelpBoxes(HelpBox box) {
    if (box == HelpBox::Connection) {
        SetCtrlVisible(pConn, CONN::HelpText3, false);
        return;
    }
    SetCtrlVisible(pPA, PA::HelpText1, false);
    SetCtrlVisible(pPA, PA::HelpText2, false);
}
