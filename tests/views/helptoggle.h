// SPDX-License-Identifier: GPL-3.0-or-later
// A right click on a main-panel control shows its help box at the expected
// place (`at`, moved only as far as it takes to stay inside the window and off
// the control) with its text; a second right click hides it; other events
// leave it.
#pragma once

#include "platform/controls.h"
#include "platform/help.h"
#include "ui/forms.h"

#include <QPlainTextEdit>
#include <QTest>

inline void checkHelpToggle(QWidget* ctrl, QPlainTextEdit* helpBox, QPoint at,
                            const QString& text) {
    helpBox->setVisible(false);
    CallCtrlCallback(ctrl, EVENT_RIGHT_CLICK);
    QVERIFY(!helpBox->isHidden());
    const QRect ctrlRect(ctrl->mapTo(forms().mainPanel, QPoint()), ctrl->size());
    QCOMPARE(helpBox->pos(),
             keepHelpBoxInside(QRect(at, helpBox->size()), ctrlRect, forms().mainPanel->rect()));
    QCOMPARE(helpBox->toPlainText(), text);
    CallCtrlCallback(ctrl, EVENT_RIGHT_CLICK);
    QVERIFY(helpBox->isHidden());
    CallCtrlCallback(ctrl, EVENT_COMMIT);
    QVERIFY(helpBox->isHidden());
}
