// SPDX-License-Identifier: GPL-3.0-or-later
// A right click on a main-panel control shows its help box at the expected
// place (`at`, moved only as far as it takes to stay inside the window and off
// the control) with its text; a second right click hides it; other events
// leave it.
#pragma once

#include "platform/controls.h"
#include "platform/help.h"
#include "platform/panels.h"

#include <QTest>

inline void checkHelpToggle(const QString& control, const QString& boxName, QPoint at,
                            const QString& text) {
    const QByteArray box = boxName.toLatin1();
    QWidget* ctrl = Ctrl(pPA, control.toLatin1().constData());
    SetCtrlVisible(pPA, box.constData(), false);
    CallCtrlCallback(ctrl, EVENT_RIGHT_CLICK);
    QVERIFY(CtrlVisible(pPA, box.constData()));
    QWidget* helpBox = Ctrl(pPA, box.constData());
    const QRect ctrlRect(ctrl->mapTo(pPA, QPoint()), ctrl->size());
    QCOMPARE(helpBox->pos(), keepHelpBoxInside(QRect(at, helpBox->size()), ctrlRect, pPA->rect()));
    QCOMPARE(GetCtrlText(pPA, box.constData()), text);
    CallCtrlCallback(ctrl, EVENT_RIGHT_CLICK);
    QVERIFY(!CtrlVisible(pPA, box.constData()));
    CallCtrlCallback(ctrl, EVENT_COMMIT);
    QVERIFY(!CtrlVisible(pPA, box.constData()));
}
