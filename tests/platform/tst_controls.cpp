// SPDX-License-Identifier: GPL-3.0-or-later
// The callback adapter's event kinds, control values, the sleeping wait and
// the pause.
#include "platform/controls.h"
#include "platform/events.h"

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {
QList<int> seen;
int record(QWidget*, int event) {
    seen << event;
    return 0;
}

// Events of a second control, apart from seen.
QList<int> seenOther;
int recordOther(QWidget*, int event) {
    seenOther << event;
    return 0;
}

// Marks the return of a left-click handler in seen.
constexpr int kLeftClickReturned = -1;
// A left-click handler that waits in the event loop, as one that writes a
// frame does, so that a release that follows soon is processed inside it.
int waitOnLeftClick(QWidget*, int event) {
    seen << event;
    if (event != EVENT_LEFT_CLICK) return 0;
    sleepUntil([] { return false; }, Timer() + 0.05);
    seen << kLeftClickReturned;
    return 0;
}

void doAccessibleAction(QWidget* w, const QString& action) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    QVERIFY(face && face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(action) ||
            action == QAccessibleActionInterface::pressAction());
    face->actionInterface()->doAction(action);
}
} // namespace

class TstControls : public QObject {
    Q_OBJECT
    QWidget panel;
    QPushButton* button = new QPushButton("Run", &panel);
    QSpinBox* spin = new QSpinBox(&panel);
    QComboBox* ring = new QComboBox(&panel);
    QComboBox* address = new QComboBox(&panel); // editable, with earlier entries
    QLineEdit* text = new QLineEdit(&panel);
    QPushButton* toggle = new QPushButton("Connect", &panel);
    QRadioButton* radioOn = new QRadioButton("A", &panel);
    QRadioButton* radioOff = new QRadioButton("B", &panel);
    QPlainTextEdit* box = new QPlainTextEdit("read only", &panel);

  private slots:
    void initTestCase() {
        ring->addItems({"a", "b", "c"});
        address->setEditable(true);
        address->addItems({"10.0.0.1", "10.0.0.2"});
        toggle->setCheckable(true);
        toggle->move(0, 40);
        radioOn->move(0, 80);
        radioOff->move(0, 110);
        box->setReadOnly(true);
        box->move(0, 140);
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(spin),
                           static_cast<QWidget*>(ring), static_cast<QWidget*>(text),
                           static_cast<QWidget*>(toggle), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(address)})
            InstallCtrlCallback(w, record);
        panel.show();
    }
    void init() {
        seen.clear();
        InstallCtrlCallback(button, record);
        InstallCtrlCallback(toggle, record);
        setValue(toggle, false);
    }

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

    // Press and release a few milliseconds apart, Space pressed and let go:
    // the release comes while the left-click handler waits, and the commit
    // still follows the handler's return.
    void commitFollowsTheLeftClickHandler_data() {
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("key"); // Space instead of the mouse
        QTest::addColumn<int>("gap");  // milliseconds from press to release
        QTest::newRow("button, mouse, release queued") << false << false << 0;
        QTest::newRow("button, mouse, 5 ms") << false << false << 5;
        QTest::newRow("button, Space, 5 ms") << false << true << 5;
        QTest::newRow("toggle, mouse, 5 ms") << true << false << 5;
        QTest::newRow("toggle, Space, release queued") << true << true << 0;
    }
    void commitFollowsTheLeftClickHandler() {
        QFETCH(bool, checkable);
        QFETCH(bool, key);
        QFETCH(int, gap);
        QPushButton* w = checkable ? toggle : button;
        InstallCtrlCallback(w, waitOnLeftClick);
        w->setFocus();
        QTimer::singleShot(gap, w, [=] {
            if (key)
                QTest::keyRelease(w, Qt::Key_Space);
            else
                QTest::mouseRelease(w, Qt::LeftButton);
        });
        if (key)
            QTest::keyPress(w, Qt::Key_Space);
        else
            QTest::mousePress(w, Qt::LeftButton);
        QTRY_VERIFY(seen.contains(EVENT_COMMIT));
        seen.removeAll(EVENT_KEYPRESS);
        QCOMPARE(seen, (QList<int>{EVENT_LEFT_CLICK, kLeftClickReturned, EVENT_COMMIT}));
    }

    // Every way the user has to switch a toggle commits once, after its left
    // click; the program's own setting raises nothing.
    void toggleCommitsOncePerUserChange_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space key") << "space";
        QTest::newRow("accessible Toggle") << QAccessibleActionInterface::toggleAction();
        QTest::newRow("accessible Press") << QAccessibleActionInterface::pressAction();
        QTest::newRow("setValue") << "program";
    }
    void toggleCommitsOncePerUserChange() {
        QFETCH(QString, source);
        toggle->setFocus();
        if (source == "mouse") {
            QTest::mouseClick(toggle, Qt::LeftButton);
        } else if (source == "space") {
            QTest::keyClick(toggle, Qt::Key_Space);
            seen.removeAll(EVENT_KEYPRESS);
        } else if (source == "program") {
            setValue(toggle, true);
        } else {
            doAccessibleAction(toggle, source);
        }
        QTRY_VERIFY(toggle->isChecked());
        const QList<int> expected =
            source == "program" ? QList<int>{} : QList<int>{EVENT_LEFT_CLICK, EVENT_COMMIT};
        QTest::qWait(20);
        QCOMPARE(seen, expected);
    }

    // In an exclusive group only the radio button switched on commits; the
    // one that goes off with it raises nothing.
    void exclusiveRadioCommitsOnlyTheOneSwitchedOn_data() {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("mouse") << false;
        QTest::newRow("accessible Toggle") << true;
    }
    void exclusiveRadioCommitsOnlyTheOneSwitchedOn() {
        QFETCH(bool, accessible);
        radioOn->setChecked(true);
        InstallCtrlCallback(radioOn, recordOther);
        InstallCtrlCallback(radioOff, record);
        seenOther.clear();
        if (accessible)
            doAccessibleAction(radioOff, QAccessibleActionInterface::toggleAction());
        else
            QTest::mouseClick(radioOff, Qt::LeftButton);
        QVERIFY(radioOff->isChecked() && !radioOn->isChecked());
        QCOMPARE(seen, (QList<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
        QCOMPARE(seenOther, QList<int>{});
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
        setValue(spin, 42);
        setValue(ring, 2);
        setValue(text, QString("x"));
        setValue(button, true);
        setValue(address, QString("10.0.0.9"));
        QVERIFY(seen.isEmpty());
        QCOMPARE(spin->value(), 42);
        QCOMPARE(ring->currentIndex(), 2);
        QCOMPARE(text->text(), QString("x"));
        QCOMPARE(address->currentText(), QString("10.0.0.9"));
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

    // A pause lasts its length and handles what falls due meanwhile.
    void pauseHandlesEvents() {
        bool ran = false;
        QTimer::singleShot(10, [&] { ran = true; });
        const double start = Timer();
        pause(0.1);
        QVERIFY(Timer() - start >= 0.1);
        QVERIFY(ran);
    }
};

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
