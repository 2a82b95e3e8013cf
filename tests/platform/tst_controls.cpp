// SPDX-License-Identifier: GPL-3.0-or-later
// The callback adapter's event kinds, control values, and the sleeping wait.
#include "platform/controls.h"
#include "platform/events.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {
QList<int> seen;
int record(QWidget*, int event) {
    seen << event;
    return 0;
}
} // namespace

class TstControls : public QObject {
    Q_OBJECT
    QWidget panel;
    QPushButton* button = new QPushButton("Run", &panel);
    QSpinBox* spin = new QSpinBox(&panel);
    QComboBox* ring = new QComboBox(&panel);
    QLineEdit* text = new QLineEdit(&panel);
    QPlainTextEdit* box = new QPlainTextEdit("read only", &panel);

  private slots:
    void initTestCase() {
        button->setObjectName("BTN");
        spin->setObjectName("NUM");
        ring->setObjectName("RING");
        ring->addItems({"a", "b", "c"});
        text->setObjectName("TEXT");
        box->setObjectName("TBOX");
        box->setReadOnly(true);
        for (QWidget* w :
             {static_cast<QWidget*>(button), static_cast<QWidget*>(spin),
              static_cast<QWidget*>(ring), static_cast<QWidget*>(text), static_cast<QWidget*>(box)})
            InstallCtrlCallback(w, record);
        panel.show();
    }
    void init() { seen.clear(); }

    void buttonReportsLeftClickBeforeCommit() {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen, (QList<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
        seen.clear();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space); // keyboard activation acts like the mouse
        QVERIFY(seen.contains(EVENT_LEFT_CLICK) && seen.contains(EVENT_COMMIT));
        QVERIFY(seen.indexOf(EVENT_LEFT_CLICK) < seen.indexOf(EVENT_COMMIT));
        QVERIFY(seen.contains(EVENT_KEYPRESS));
    }

    void contextMenuIsARightClick_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("mouse") << int(QContextMenuEvent::Mouse);
        QTest::newRow("keyboard menu key") << int(QContextMenuEvent::Keyboard);
    }
    void contextMenuIsARightClick() {
        QFETCH(int, reason);
        QContextMenuEvent menu(QContextMenuEvent::Reason(reason), QPoint(1, 1),
                               button->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(button, &menu);
        QCOMPARE(seen, QList<int>{EVENT_RIGHT_CLICK});
    }

    // A text box passes the clicks its viewport ignores on to itself: each
    // still counts once (a right double-click toggles something).
    void textBoxClicksCountOnce() {
        QTest::mouseDClick(box->viewport(), Qt::RightButton);
        QCOMPARE(seen.count(EVENT_RIGHT_DOUBLE_CLICK), 1);
        seen.clear();
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QCOMPARE(seen.count(EVENT_LEFT_CLICK), 1);
    }

    void settingValuesRaisesNoCallback() {
        SetCtrlVal(&panel, "NUM", 42);
        SetCtrlVal(&panel, "RING", 2);
        SetCtrlVal(&panel, "TEXT", QString("x"));
        SetCtrlVal(&panel, "BTN", 1);
        QVERIFY(seen.isEmpty());
        QCOMPARE(GetCtrlInt(&panel, "NUM"), 42);
        QCOMPARE(GetCtrlInt(&panel, "RING"), 2);
        QCOMPARE(GetCtrlText(&panel, "TEXT"), QString("x"));
    }

    void userEditsCommit() {
        ring->setFocus();
        QTest::keyClick(ring, Qt::Key_Up);
        QCOMPARE(seen.count(EVENT_COMMIT), 1);
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up); // a step commits, typing waits for Enter
        QCOMPARE(seen.count(EVENT_COMMIT), 2);
        seen.clear();
        QTest::keyClicks(spin, "7");
        QCOMPARE(seen.count(EVENT_COMMIT), 0);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(seen.count(EVENT_COMMIT), 1);
    }

    void sleepUntilEndsOnConditionOrDeadline() {
        bool flag = false;
        QTimer::singleShot(50, [&] { flag = true; });
        const double start = Timer();
        QVERIFY(sleepUntil([&] { return flag; }, start + 1.0));
        QVERIFY(Timer() - start < 0.5);
        QVERIFY(!sleepUntil([] { return false; }, Timer() + 0.1));
    }
};

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
