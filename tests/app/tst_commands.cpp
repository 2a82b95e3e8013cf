// SPDX-License-Identifier: GPL-3.0-or-later
// Main panel commands, the context help and the start banner, driven through
// the real widgets against the simulated sensor.
#include "app/commands.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

namespace {
// Sends mouse, key, context-menu and accessibility events to the real panels and compares the
// outcome with the widgets' state and the requests the simulator recorded. The panels are loaded
// once; init then restarts the simulated link, opens an identified session and empties the request
// list before each data row. The small helpers compute expected help box positions and request
// bytes, or deliver events the way a desktop would. Because the panels outlive a row, tests that
// dim, switch or show them put them back at their end.
const QString kRunHelp = QStringLiteral(
    "RUN-BUTTON:\nStart the continuosly serial RS232-data-\ntransfer between PC and ORVAN "
    "sensor...\nA frame of 16 meas.-values is transferred!");
// Like the other help texts here, this is compared as a whole with the box's content, so a change
// of a line break or a letter in the program has to be repeated here.
const QString kStopHelp = QStringLiteral(
    "STOP-BUTTON:\nStops the serial RS232-data-transfer\nbetween PC and ORVAN sensor.");
const QString kVideoHelp =
    QStringLiteral("VIDEO-BUTTON:\nTransfer video-signal (pixel information)\n= intensity profile "
                   "at CCD-line, via\nserial communication interface to PC.");
const QString kResetHelp =
    QStringLiteral("RESET-BUTTON:\nReset the actual maxima und minima\nvalues at the "
                   "ORVAN-hardware.\nNo software/hardware reset is done !");

QWidget* mainHelp() {
    return forms().main.HelpText1;
}
// Beside the button, moved only as far as the window and the button ask.
QPoint besideButton(QWidget* button) {
    const QRect r = boundingRect(forms().mainPanel, button);
    // The box starts 10 pixels right of the button and 10 above its top: a button at (100, 50)
    // that is 80 wide gives (190, 40). The sum of left and width is used because QRect::right()
    // lies one pixel short of it.
    const QRect box(QPoint(r.left() + r.width() + 10, r.top() - 10), mainHelp()->size());
    return keepHelpBoxInside(box, r, forms().mainPanel->rect());
}
// A mouse click as the window system delivers it: a right press also brings
// the context-menu event, which QTest's direct mouse events leave out.
void click(QWidget* w, Qt::MouseButton button) {
    if (button != Qt::RightButton) return QTest::mouseClick(w, button);
    const QPoint centre = w->rect().center();
    QTest::mousePress(w, button, {}, centre);
    // Sent between press and release, so the order of the three events is the same on each
    // platform. The event needs the position both in the widget and on the screen.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre, w->mapToGlobal(centre));
    QApplication::sendEvent(w, &menu);
    QTest::mouseRelease(w, button, {}, centre);
}
void rightClick(QWidget* button) {
    click(button, Qt::RightButton);
}
// What a screen reader or an automation tool does to switch a toggle.
void toggleAccessibly(QWidget* toggle) {
    // Works only for widgets that offer an accessible action interface, as checkable buttons do;
    // neither pointer is tested for null.
    QAccessible::queryAccessibleInterface(toggle)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
}
// High byte first, as the words travel in a request: 0x0102 becomes 01 02. The count may be
// smaller than the array but not larger than its 16 words.
QByteArray bigEndian(const std::array<uint16_t, 16>& words, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(words[i] >> 8)).append(char(words[i] & 0xFF));
    return bytes;
}
} // namespace

class TstCommands : public QObject {
    Q_OBJECT
    SimFixture fx;

  private slots:
    // The rows below name controls, so the panels are there before them.
    void initTestCase() {
        if (!panelsLoaded()) QVERIFY(LoadPanels());
    }
    void init() {
        fx.start();
        SimFixture::openIdentified();
        // Opening the session causes traffic of its own. Emptying the list afterwards lets a test
        // count its requests from zero.
        fx.sim->clearRequests();
        showPanels();
        // Mouse clicks and the focus check need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(forms().mainPanel));
        forms().main.ButtonReset->setVisible(true); // analog-output group shown
        // A right click toggles the box, so one left open by an earlier row would turn the
        // expected result round.
        forms().main.HelpText1->setVisible(false);
        forms().main.HelpText2->setVisible(false);
        forms().connection.HelpText3->setVisible(false);
    }
    // Qt Test calls this after a failed row too, so the link is closed before the next init.
    void cleanup() { fx.stop(); }

    void rightClickTogglesHelpBesideButton_data() {
        QTest::addColumn<QWidget*>("button");
        QTest::addColumn<QString>("text");
        const Ui::MainPanel& main = forms().main;
        // The cast is needed because the stored type must match the column's type exactly, and a
        // QPushButton pointer would be refused.
        QTest::newRow("Run") << static_cast<QWidget*>(main.BTNRun) << kRunHelp;
        QTest::newRow("Stop") << static_cast<QWidget*>(main.BTNStop) << kStopHelp;
        QTest::newRow("Video") << static_cast<QWidget*>(main.BTNVideo) << kVideoHelp;
        QTest::newRow("Reset") << static_cast<QWidget*>(main.ButtonReset) << kResetHelp;
    }
    void rightClickTogglesHelpBesideButton() {
        QFETCH(QWidget*, button);
        QFETCH(QString, text);
        rightClick(button);
        // isHidden looks only at the box's own state, while isVisible would also depend on the
        // panels around it.
        QVERIFY(!forms().main.HelpText1->isHidden());
        QCOMPARE(mainHelp()->pos(), besideButton(button));
        QCOMPARE(forms().main.HelpText1->toPlainText(), text);
        // Emptied between the clicks, so the last text comparison proves that the hiding click
        // writes the text as well.
        setValue(forms().main.HelpText1, QString()); // the second click sets it again
        rightClick(button);
        QVERIFY(forms().main.HelpText1->isHidden());
        QCOMPARE(forms().main.HelpText1->toPlainText(), text);
        QVERIFY(forms().main.HelpText2->isHidden());
    }

    // The box has one shown or hidden state for all buttons, not one for each. Run opens it, the
    // first click on Stop closes it although it already carries Stop's text and place, and the
    // second click on Stop opens it there.
    void helpBoxFollowsTheNextControl() {
        rightClick(forms().main.BTNRun);
        rightClick(forms().main.BTNStop); // the box was shown: it moves and hides
        QVERIFY(forms().main.HelpText1->isHidden());
        QCOMPARE(mainHelp()->pos(), besideButton(forms().main.BTNStop));
        QCOMPARE(forms().main.HelpText1->toPlainText(), kStopHelp);
        rightClick(forms().main.BTNStop);
        QVERIFY(!forms().main.HelpText1->isHidden());
        QCOMPARE(mainHelp()->pos(), besideButton(forms().main.BTNStop));
        QVERIFY(mainHelp()->isVisible());
    }

    void clickOnHelpBoxHidesIt_data() {
        QTest::addColumn<QPlainTextEdit*>("box");
        QTest::addColumn<int>("mouseButton");
        // One column serves both boxes of the main panel, since a click on either hides the two
        // together. The connection panel's box is independent of them.
        QTest::addColumn<bool>("mainBoxesShown"); // afterwards
        QTest::addColumn<bool>("connectionBoxShown");
        const PanelForms& f = forms();
        QTest::newRow("main box, left") << f.main.HelpText1 << int(Qt::LeftButton) << false << true;
        QTest::newRow("main box, right")
            << f.main.HelpText1 << int(Qt::RightButton) << false << true;
        QTest::newRow("graph box, left")
            << f.main.HelpText2 << int(Qt::LeftButton) << false << true;
        QTest::newRow("graph box, right")
            << f.main.HelpText2 << int(Qt::RightButton) << false << true;
        QTest::newRow("connection box, left")
            << f.connection.HelpText3 << int(Qt::LeftButton) << true << false;
        QTest::newRow("connection box, right")
            << f.connection.HelpText3 << int(Qt::RightButton) << true << false;
    }
    void clickOnHelpBoxHidesIt() {
        QFETCH(QPlainTextEdit*, box);
        QFETCH(int, mouseButton);
        QFETCH(bool, mainBoxesShown);
        QFETCH(bool, connectionBoxShown);
        forms().connectionPanel->show();
        forms().main.HelpText1->setVisible(true);
        forms().main.HelpText2->setVisible(true);
        forms().connection.HelpText3->setVisible(true);
        forms().main.HelpText2->move(400, 300); // both main boxes within reach of the mouse
        forms().main.HelpText2->raise();
        forms().connection.HelpText3->raise();
        // A QPlainTextEdit is a scroll area and gets its mouse events through its viewport, so a
        // click sent to the box itself would not take the way of a real one.
        click(box->viewport(), Qt::MouseButton(mouseButton));
        QCOMPARE(!forms().main.HelpText1->isHidden(), mainBoxesShown);
        QCOMPARE(!forms().main.HelpText2->isHidden(), mainBoxesShown);
        QCOMPARE(!forms().connection.HelpText3->isHidden(), connectionBoxShown);
        // init does not hide this panel, so it is done here.
        forms().connectionPanel->hide();
    }

    void helpPlacedInMainPanelCoordinates_data() {
        // An index is stored instead of the panel, and the test function looks it up in its own
        // array.
        QTest::addColumn<int>(
            "panelIndex"); // 0 forms().para2Panel, 1 forms().calibPanel, 2 forms().connectionPanel
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<bool>("addWidth");
        QTest::addColumn<int>("box");
        const PanelForms& f = forms();
        QTest::newRow("parameter panel 2, gap after width")
            << 0 << static_cast<QWidget*>(f.para2.ButtonTeach) << true << int(HelpBox::Main);
        QTest::newRow("calibration panel, graph box, no width")
            << 1 << static_cast<QWidget*>(f.calib.ButtonDoFit) << false << int(HelpBox::Graph);
        QTest::newRow("connection panel measured on itself")
            << 2 << static_cast<QWidget*>(f.connection.CBTNTryToConnect) << false
            << int(HelpBox::Connection);
    }
    void helpPlacedInMainPanelCoordinates() {
        QFETCH(int, panelIndex);
        QFETCH(QWidget*, control);
        QFETCH(bool, addWidth);
        QFETCH(int, box);
        QWidget* const panels[] = {forms().para2Panel, forms().calibPanel, forms().connectionPanel};
        QWidget* panel = panels[panelIndex];
        // The shift is relative and stays after the test. The expected position is worked out
        // afterwards from where the panel then stands.
        panel->move(panel->pos() + QPoint(13, 7)); // any place of the panel counts
        panel->show();
        const QRect r = boundingRect(panel, control);
        // The connection panel's box lies in that panel, so nothing is added for it. For the other
        // two the panel's origin is mapped into the main panel.
        const QPoint offset =
            panel == forms().connectionPanel ? QPoint() : panel->mapTo(forms().mainPanel, QPoint());
        // With the panel at (200, 100) and a control at (50, 40) that is 80 wide, the place is
        // (350, 135) with the width added and (270, 135) without it.
        const QPoint meant = r.topLeft() + offset + QPoint(addWidth ? r.width() + 20 : 20, -5);

        // Called directly, not through a right click, so that the rows can choose the offset, the
        // width rule and the box freely.
        ContextHelp(control, QStringLiteral("HELP"), 20, -5, addWidth, HelpBox(box));

        QWidget* helpBox = box == int(HelpBox::Connection) ? forms().connection.HelpText3
                           : box == int(HelpBox::Graph)    ? forms().main.HelpText2
                                                           : mainHelp();
        QWidget* area = helpBox->parentWidget();
        // The box is kept inside its own parent, which is the connection panel for the third row.
        // The control's rectangle is moved by the same offset, so all three rectangles use one
        // coordinate system.
        QCOMPARE(helpBox->pos(), keepHelpBoxInside(QRect(meant, helpBox->size()),
                                                   r.translated(offset), area->rect()));
        QVERIFY(!helpBox->isHidden());
        // Read as a property because the variable is a plain QWidget pointer, which has no
        // toPlainText.
        QCOMPARE(helpBox->property("plainText").toString(), QStringLiteral("HELP"));
        // Raised: the box is the topmost sibling, in front of child panels and controls.
        QCOMPARE(helpBox->parentWidget()->children().last(), helpBox);
        panel->hide();
        showPanels();
    }

    void dimmButtons_data() {
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("enables") << false;
        QTest::newRow("dims") << true;
    }
    void dimmButtons() {
        QFETCH(bool, dimmed);
        // Sets the opposite state first, so that the checks below see the effect of the second
        // call and not a state that was there before.
        dimSensorCommands(!dimmed);
        dimSensorCommands(dimmed);
        const Ui::MainPanel& main = forms().main;
        for (QPushButton* b :
             {main.BTNSend, main.BTNGet, main.BTNVideo, main.BTNRun, main.ButtonReset})
            QVERIFY2(!b->isEnabled() == dimmed, qPrintable(b->objectName()));
        QCOMPARE(!forms().para2.ButtonTeach->isEnabled(), dimmed);
        QVERIFY(forms().main.BTNStop->isEnabled()); // Stop is always enabled
        // The later tests click these buttons and need them enabled.
        dimSensorCommands(false);
    }

    // Clicked, or switched by a screen reader's Toggle action.
    void panelSelectorIsOneRadioGroup_data() {
        // A list, because the state after a sequence matters: {2, 2} shows that a second click on
        // the active toggle does not switch it off, and {3, 0} that the first one can be taken
        // back.
        QTest::addColumn<QList<int>>("clicks"); // indexes of the toggles clicked
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<int>("shown"); // index of the toggle and panel left on
        QTest::newRow("already shown stays") << QList<int>{0} << false << 0;
        QTest::newRow("parameters 2") << QList<int>{1} << false << 1;
        QTest::newRow("recorder, then again") << QList<int>{2, 2} << false << 2;
        QTest::newRow("calibration, then parameters 1") << QList<int>{3, 0} << false << 0;
        QTest::newRow("accessible calibration") << QList<int>{3} << true << 3;
        QTest::newRow("accessible, already shown stays") << QList<int>{0} << true << 0;
    }
    void panelSelectorIsOneRadioGroup() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, accessible);
        QFETCH(int, shown);
        const Ui::MainPanel& main = forms().main;
        QPushButton* const toggles[] = {main.TOGGBTN_Para1, main.TOGGBTN_Para2,
                                        main.TOGGBTN_Recorder, main.TOGGBTN_Calib};
        QWidget* const panels[] = {forms().para1Panel, forms().para2Panel, forms().recorderPanel,
                                   forms().calibPanel};
        for (int clicked : clicks) {
            QWidget* w = toggles[clicked];
            if (accessible)
                toggleAccessibly(w);
            else
                QTest::mouseClick(w, Qt::LeftButton);
        }
        // All four pairs are checked, so a second toggle left on or a second panel left open fails
        // as well.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(toggles[i]->isChecked(), i == shown);
            QCOMPARE(panels[i]->isHidden(), i != shown);
        }
        // Each row starts from Parameters 1, and the rows that click only toggle 0 rely on it
        // being shown already.
        QTest::mouseClick(forms().main.TOGGBTN_Para1, Qt::LeftButton);
    }

    // The stop flag is 1 before and after in both rows, as a reset from idle must leave the
    // session idle. Only the status text and the receive flag tell an answer from a timeout.
    void resetAnalogExtremes_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("stopBefore");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("rxAfter");
        const QString ok = QStringLiteral("Reset of analog-output Max/Min OK!");
        const QString timeout = QStringLiteral("Timeout-RS-232...");
        QTest::newRow("idle, answered") << false << 1 << ok << 1 << int(RX_ANSWER);
        QTest::newRow("idle, silent") << true << 1 << timeout << 1 << int(RX_NONE);
    }
    void resetAnalogExtremes() {
        QFETCH(bool, silent);
        QFETCH(int, stopBefore);
        QFETCH(QString, status);
        QFETCH(int, stopAfter);
        QFETCH(int, rxAfter);
        // Puts the default reply timeout back in case the fixture works with another. It has to be
        // longer than the 600 ms delay, or the answered row would time out.
        sensor().timeouts.reply = LinkTimeouts{}.reply; // the delays below are set against it
        fx.sim->setSilent(silent);
        fx.sim->setReplyDelay(600);
        sensor().line.stop_flag = stopBefore;
        // Gives the words distinct values, 0x0101, 0x0202 and so on up to 0x1010, so that a
        // missing or swapped word shows in the request.
        for (int i = 0; i < 16; ++i)
            sensor().pp[i] = uint16_t(0x0101 * (i + 1));
        // A copy taken before the click, so the request is compared with what was set here even if
        // the exchange changes pp.
        const auto words = sensor().pp;
        QString statusWhileWaiting;
        // Fires while the click below is still waiting: 150 ms is well before the answer at 600
        // ms, so it catches the text shown in between.
        QTimer::singleShot(150, [&] { statusWhileWaiting = forms().main.STATUSLINE->text(); });

        const double start = Timer();
        // Returns only when the exchange is over, so the checks can follow directly. The handler
        // runs the event loop while it waits, which is how the timer above gets its turn.
        QTest::mouseClick(forms().main.ButtonReset, Qt::LeftButton);

        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(requests.size(), 1);
        // The first three words are 0055, the command 11 as 000B, and 0. Fifteen parameter words
        // follow, so the request is 6 + 30 = 36 bytes long and the sixteenth word is not sent.
        QCOMPARE(requests.first(), QByteArray::fromHex("0055000B0000") + bigEndian(words, 15));
        QCOMPARE(sensor().parameter.command, uint16_t(11));
        QCOMPARE(statusWhileWaiting, QStringLiteral("Reset Max/Min values..."));
        QCOMPARE(forms().main.STATUSLINE->text(), status);
        QCOMPARE(sensor().line.stop_flag, stopAfter);
        QCOMPARE(sensor().line.rx_flag, rxAfter);
        // A timeout message that appeared too early would pass the other checks, so the time is
        // measured as well.
        if (silent) QVERIFY(Timer() - start >= sensor().timeouts.reply);
    }

    // Inside a RUN the reset goes out between two measurement requests and
    // the run asks again after its answer; a silent sensor ends the run.
    void resetDuringARun_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered: the run resumes") << true;
        QTest::newRow("silent: the run ends") << false;
    }
    void resetDuringARun() {
        QFETCH(bool, answered);
        SensorSim* sim = fx.sim.get();
        QString statusAfterReset;
        const int measurements = fx.runWithCommandAt(
            2,
            [&] {
                // Silenced only at this moment, so the measurements before the reset are still
                // answered.
                sim->setSilent(!answered);
                // During a run the status line shows the newest text at its
                // next refresh: the session's last report is the Reset's.
                QSignalSpy reports(&sensor(), &Session::statusShown);
                // The click comes from inside the running transfer and returns when the reset is
                // finished. Its last report is read at once, before the run can add another. The
                // spy must hold at least one report for last() to be valid.
                QTest::mouseClick(forms().main.ButtonReset, Qt::LeftButton);
                statusAfterReset = reports.last().first().toString();
            },
            4);
        const QStringList seq = sequence(sim->requests());
        const qsizetype reset = seq.indexOf("11/0");
        // Stricter than merely found: -1 would mean no reset was sent, and 0 that no request went
        // out before it.
        QVERIFY2(reset > 0, qPrintable(seq.join(' ')));
        if (answered) {
            QCOMPARE(statusAfterReset, QString("Reset of analog-output Max/Min OK!"));
            // Searching from the end finds the last measurement request, which must come after the
            // reset if the run went on.
            QVERIFY2(seq.lastIndexOf("8/0") > reset, qPrintable(seq.join(' ')));
            QCOMPARE(measurements, 4);
        } else {
            // After the unanswered reset nothing more may be sent, neither a repeat nor another
            // measurement.
            QCOMPARE(seq.mid(reset + 1), QStringList());
        }
        // Both rows end in the same state and with the same text, whether the run was ended by the
        // count or by the silence.
        QCOMPARE(sensor().line.stop_flag, int(STOP_STOPPED));
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Data-Transfer Stopped!"));
    }

    void stopReachesARunningLoop_data() {
        QTest::addColumn<int>("key"); // 0: a mouse click
        QTest::newRow("any key") << int(Qt::Key_A);
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("mouse") << 0;
    }
    void stopReachesARunningLoop() {
        QFETCH(int, key);
        QWidget* stop = forms().main.BTNStop;
        // Keys go to the focused widget, so the key rows stand for a user's keystroke only while
        // Stop has the focus.
        QVERIFY(stop->hasFocus()); // as after start-up
        // Zero makes the session look busy without any transfer, so only the button's handler can
        // end the wait below.
        sensor().line.stop_flag = 0;
        // Delayed by 50 ms so that the event arrives while the wait is already running, as it
        // would during a transfer.
        QTimer::singleShot(50, stop, [=] {
            if (key)
                QTest::keyClick(stop, Qt::Key(key));
            else
                QTest::mouseClick(stop, Qt::LeftButton);
        });
        // A transfer loop waits in the event loop until stop_flag is set.
        QVERIFY(sleepUntil([] { return sensor().line.stop_flag != 0; }, Timer() + 2.0));
        QCOMPARE(sensor().line.stop_flag, 1);
    }

    // A click on Run sends the dummy frame, then measures until Stop.
    void runClickSendsTheDummyFrameThenRuns() {
        // Set up before the click on Run, since the test has no turn of its own again until the
        // run is over.
        QTimer::singleShot(300, [] { QTest::mouseClick(forms().main.BTNStop, Qt::LeftButton); });
        QTest::mouseClick(forms().main.BTNRun, Qt::LeftButton);
        QVERIFY(untilIdle(sensor()));
        const QList<QByteArray> requests = fx.sim->requests();
        // Guards the access to requests[1] below, which needs a second request to exist.
        QVERIFY(requests.size() >= 2);
        // The dummy frame has the usual 36 bytes: 0055 and then 34 zero bytes, so its command word
        // is 0 too.
        QCOMPARE(requests.first(), QByteArray::fromHex("0055") + QByteArray(34, '\0'));
        // The command stands high byte first in bytes 2 and 3, so byte 3 alone identifies a
        // command below 256. Here it is 8, the measurement request.
        QCOMPARE(uint8_t(requests[1][3]), uint8_t(8));
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Data-Transfer Stopped!"));
    }

    void bannerTexts_data() {
        QTest::addColumn<QString>("text"); // empty: the program name or version
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("size");
        QTest::newRow("company") << QStringLiteral("Zaror Example Optics Ltd.") << QPoint(15, 10)
                                 << 11;
        QTest::newRow("telephone")
            << QStringLiteral("Tel. +00 555 0100 000") << QPoint(15, 25) << 11;
        QTest::newRow("web") << QStringLiteral("www.zaror-optics.example") << QPoint(15, 40) << 11;
        // Name and version are read from shell(), so a new version needs no change here.
        QTest::newRow("program name") << shell().szSoftName << QPoint(300, 35) << 18;
        QTest::newRow("program version") << shell().szSoftVersion << QPoint(450, 40) << 11;
    }
    void bannerTexts() {
        QFETCH(QString, text);
        QFETCH(QPoint, at);
        QFETCH(int, size);
        ShowLogo();
        ShowLogo(); // drawn again, the texts are replaced, not doubled
        QList<QLabel*> labels;
        // Only direct children are searched, so a label with the same text deeper inside another
        // panel is not counted.
        for (QLabel* l : forms().mainPanel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == text) labels.append(l);
        QCOMPARE(labels.size(), 1);
        QLabel* label = labels.first();
        QCOMPARE(label->pos(), at);
        // pixelSize returns -1 for a font set in points, so this also demands that the size was
        // given in pixels.
        QCOMPARE(label->font().pixelSize(), size);
        QCOMPARE(label->font().family(), QApplication::font().family());
        // A QColor built from a plain RGB number is opaque, so a translucent colour would not
        // compare equal.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFFFFFF));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0x0080FF));
        QVERIFY(!label->isHidden());
        // The labels must stay out of the keyboard focus chain.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(forms().main.BANNER->palette().color(QPalette::Window), QColor(0x0080FF));
    }

    void logoFromProgramDirectoryElseBuiltIn_data() {
        QTest::addColumn<QByteArray>("fileFormat"); // empty: no file
        QTest::addColumn<QSize>("size");            // empty: the built-in logo's
        // A default QSize is invalid and therefore counts as empty, which selects the built-in
        // logo's size in the last comparison.
        QTest::newRow("no file: built-in") << QByteArray() << QSize();
        QTest::newRow("own file") << QByteArray("BMP") << QSize(33, 11);
        QTest::newRow("unreadable file: built-in") << QByteArray("garbage") << QSize();
    }
    void logoFromProgramDirectoryElseBuiltIn() {
        QFETCH(QByteArray, fileFormat);
        QFETCH(QSize, size);
        const QString path = MakePathname(fx.dir.path(), QStringLiteral("zq.bmp"));
        // The three cases are a real picture, a file whose content is no picture, and no file at
        // all. The last two must both lead to the built-in logo.
        if (fileFormat == "BMP") {
            // The unusual size of 33 by 11 is what tells the written picture from the built-in
            // one, because only sizes are compared.
            QImage own(size, QImage::Format_RGB32);
            own.fill(Qt::red);
            QVERIFY(own.save(path, "BMP"));
        } else if (!fileFormat.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileFormat);
        }
        ShowLogo();
        auto* logo = forms().main.LOGO;
        // The logo's place is the same for each source, so it must not move with the size of the
        // picture.
        QCOMPARE(logo->pos(), QPoint(300, 10));
        const QPixmap shown = logo->pixmap();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), size.isEmpty() ? QPixmap(QStringLiteral(":/zq.bmp")).size() : size);
        // Removed so that it cannot be found by a later ShowLogo; in the row without a file the
        // call just returns false.
        QFile::remove(path);
    }
};

QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
