// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help.h"

#include "controls.h"
#include "panels.h"

#include <QRect>
#include <QWidget>

namespace {
struct BoxRef {
    QWidget* panel;
    const char* name;
};

BoxRef boxes[3] = {};

BoxRef helpBox(HelpBox box) {
    return boxes[int(box)];
}

// Controls on the four child panels are placed in main-panel coordinates,
// where the main-panel help boxes live.
QPoint childPanelOffset(QWidget* panel) {
    for (QWidget* child : {pPara1, pPara2, pRec, pCalib})
        if (panel == child) return child->pos();
    return {};
}
} // namespace

void registerHelpBox(HelpBox box, QWidget* panel, const char* name) {
    boxes[int(box)] = {panel, name};
}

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
        SetCtrlVisible(helpBox(box).panel, helpBox(box).name, false);
        return;
    }
    for (HelpBox main : {HelpBox::Main, HelpBox::Graph})
        SetCtrlVisible(helpBox(main).panel, helpBox(main).name, false);
}
