// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel against the simulated sensor: field visibility, Try to
// connect, the baud-rate change, Accept and Discard, and the port devices.
#include "app/conndialog.h"
#include "app/connhint.h"
#include "app/shell.h"
#include "core/ini.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/inifile.h"
#include "simfixture.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRect>
#include <QSpinBox>

// Drives the connection panel through its own widgets and checks the outcome in the texts shown,
// in the session's connection record and in what the simulated sensor received. The callbacks are
// installed once for the program, and init() then gives each test a new simulator on port 1 and
// the same starting values in the panel. A test opens the panel first, because the opening stores
// the fall-backs that Discard returns to, and then changes fields and presses a button. The typed
// values and the "Old" values in the record are checked separately, since Try, Accept and Discard
// treat them differently.
class TstConndialog : public QObject {
    Q_OBJECT
    SimFixture fx;

    static QString statusLine() { return forms().main.STATUSLINE->text(); }
    static QString connStatus() { return forms().connection.CONNSTATUS->text(); }
    static bool panelOpen() { return !forms().connectionPanel->isHidden(); }
    static bool toggleOn() { return forms().main.TOGGBTNConnect->isChecked(); }
    static bool acceptDimmed() { return !forms().connection.CBTNAcceptComSetting->isEnabled(); }

    // A real mouse event, which Qt does not deliver to a disabled button: a test that needs a
    // dimmed button to react has to enable it first.
    static void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // A failed QVERIFY in here leaves only this helper; the test is marked failed, but its
    // remaining lines still run.
    static void openPanel() {
        click(forms().main.TOGGBTNConnect);
        QVERIFY(panelOpen());
    }
    // A port number typed by the operator (raises the field's commit).
    static void typePort(int port) { forms().connection.NUMrs232comport->setValue(port); }
    // Raises the commit itself after setting the index, so the new type has reached the session's
    // record when this returns.
    static void chooseType(int type) {
        setValue(forms().connection.DROPCommType, type);
        CallCtrlCallback(forms().connection.DROPCommType, EVENT_COMMIT);
    }
    // The condition is never true, so this runs the event loop for the full time, 0.1 s by
    // default. It is for checks that nothing happened: a late effect gets its chance to show.
    static void settle(int ms = 100) {
        sleepUntil([] { return false; }, Timer() + ms / 1000.0);
    }

  private slots:
    // fx.start() has to come first because it loads the panels that the next two lines work on.
    // The simulator is stopped again since init() starts one for every test.
    void initTestCase() {
        fx.start();
        installConnectionCallbacks();
        forms().mainPanel->show();
        fx.stop();
    }

    // The panels are loaded once per program and the temporary directory lives as long as fx, so
    // widgets and files outlast a single test. The fields are therefore put back by hand here;
    // files that a test wrote are not removed.
    void init() {
        fx.start();
        programPaths().appini_pathname = fx.dir.filePath("VA-Zaror.ini");
        forms().connectionPanel->hide();
        setValue(forms().main.TOGGBTNConnect, false);
        setValue(forms().connection.DROPCommType, 0);
        setValue(forms().connection.NUMrs232comport, 1);
        // This is an index into the list, not a rate: 1 is 19200 Bd, 2 is 38400 and 4 is 115200 in
        // the tests below.
        setValue(forms().connection.DROPBaudRate, 1);
        forms().connection.HelpText3->setVisible(false);
        forms().main.HelpText1->setVisible(false);
        // Brings the visible fields in line with type 0, as the test before may have ended on
        // TCP/IP.
        showCommTypeFields(0);
    }
    void cleanup() { fx.stop(); }

    void typeSelectsFields_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("RS-232") << 0;
        QTest::newRow("TCP/IP") << 1;
    }
    void typeSelectsFields() {
        QFETCH(int, type);
        openPanel();
        // Going through the other type makes the choice a real change in both rows: 1 then 0 for
        // RS-232, 0 then 1 for TCP/IP.
        chooseType(1 - type);
        chooseType(type);
        QCOMPARE(int(sensor().connection.comtype), type);
        const bool serial = type == 0;
        const Ui::ConnPanel& conn = forms().connection;
        // With RS-232 serial is true, so isHidden() must be false here and true for the network
        // fields below; TCP/IP turns both round.
        for (QWidget* field : std::initializer_list<QWidget*>{conn.NUMrs232comport,
                                                              conn.DROPBaudRate, conn.RS232GROUP})
            QVERIFY2(field->isHidden() != serial, qPrintable(field->objectName()));
        for (QWidget* field :
             std::initializer_list<QWidget*>{conn.EDITIpAdress, conn.IPPORT, conn.TCPGROUP})
            QVERIFY2(field->isHidden() == serial, qPrintable(field->objectName()));
    }

    void rightClickShowsHelp_data() {
        QTest::addColumn<bool>("onConnPanel");
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QPoint>("offset"); // from the button's left (plus width) and top
        QTest::addColumn<QString>("heading");
        const PanelForms& f = forms();
        QTest::newRow("Connect") << false << static_cast<QWidget*>(f.main.TOGGBTNConnect)
                                 << QPoint(10, -60) << "CONNECT-BUTTON:";
        QTest::newRow("Try") << true << static_cast<QWidget*>(f.connection.CBTNTryToConnect)
                             << QPoint(15, -65) << "TRY TO CONNECT BUTTON:";
        QTest::newRow("Accept") << true << static_cast<QWidget*>(f.connection.CBTNAcceptComSetting)
                                << QPoint(10, -65) << "ACCEPT COM SETTINGS BUTTON:";
        QTest::newRow("Discard") << true
                                 << static_cast<QWidget*>(f.connection.CBTNDiscardComSetting)
                                 << QPoint(-200, -65) << "DISCARD BUTTON:";
    }
    void rightClickShowsHelp() {
        QFETCH(bool, onConnPanel);
        QFETCH(QWidget*, control);
        QFETCH(QPoint, offset);
        QFETCH(QString, heading);
        QWidget* panel = onConnPanel ? forms().connectionPanel : forms().mainPanel;
        QPlainTextEdit* box = onConnPanel ? forms().connection.HelpText3 : forms().main.HelpText1;
        openPanel();
        CallCtrlCallback(control, EVENT_RIGHT_CLICK);
        QVERIFY(!box->isHidden());
        QVERIFY(box->toPlainText().startsWith(heading + '\n'));
        const QRect button = boundingRect(panel, control);
        const int width = onConnPanel ? 0 : button.width(); // the connection box ignores it
        // For Connect the box is meant to start 10 pixels right of the button's right side and 60
        // above its top. The expected place goes through keepHelpBoxInside() as well, so the check
        // also holds where the panel has no room for the plain offset.
        const QRect meant(button.topLeft() + offset + QPoint(width, 0), box->size());
        QCOMPARE(box->pos(), keepHelpBoxInside(meant, button, panel->rect()));
    }

    void tryDoesNothingForTcpIp() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        openPanel();
        chooseType(1);
        typePort(2);
        // A known text in both status lines: any message from an attempt would replace it.
        sensor().showLinkStatus(QStringLiteral("before"));
        click(forms().connection.CBTNTryToConnect);
        // Gives a wrongly started attempt time to send its first request before the list is
        // checked for being empty.
        settle();
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(statusLine(), QString("before"));
        QCOMPARE(connStatus(), QString("before"));
        // The typed 2 has not reached the connection record, which Try and Accept fill from the
        // field.
        QCOMPARE(int(sensor().connection.rs232port), 1);
        QCOMPARE(comBaudRate(1), 19200L); // the port was left open
        // The panel says why, and offers no attempt.
        QVERIFY(!forms().connection.CBTNTryToConnect->isEnabled());
        QCOMPARE(connectionHintText(), kTcpUnavailable);
        chooseType(0);
        QVERIFY(forms().connection.CBTNTryToConnect->isEnabled());
        QVERIFY(connectionHintText().isEmpty());
    }

    // The request has to go out at the old rate, since the sensor hears nothing else; only after
    // its answer may the port change over. The exchange at the end shows that both sides
    // understand each other at the new rate.
    void baudChangeSwitchesSensorAndPort() {
        fx.sim->setRequireMatchingBaud(true); // a request at another rate is not answered
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        openPanel();
        // Dimmed beforehand, so that finding it enabled at the end shows that the change did it.
        forms().connection.CBTNTryToConnect->setEnabled(false);
        setValue(forms().connection.DROPBaudRate, 4);
        click(forms().connection.CBTNChangeBaudRate);

        // Sync word 0055, command 0xbe (190) and argument 4, the list index chosen above. With the
        // 30 zero bytes of the 15 data words that makes 6 + 30 = 36 bytes.
        QByteArray expected = QByteArray::fromHex("005500be0004");
        expected.append(30, '\0');
        const QList<QByteArray> requests = fx.sim->requests();
        // Opening the port sends nothing, so both requests belong to the change: the dummy frame
        // first, then the command.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.first(), QByteArray::fromHex("0055").append(34, '\0')); // dummy frame
        QCOMPARE(requests.last(), expected);
        QCOMPARE(statusLine(), QString("Baudrate-change OK!"));
        QCOMPARE(connStatus(), QString("Baudrate-change OK!"));
        QCOMPARE(comBaudRate(1), 115200L);
        // The port, the line as the simulator sees it and the sensor itself must all agree on the
        // new rate.
        QCOMPARE(fx.sim->baudRate(), 115200L);
        QCOMPARE(fx.sim->sensorBaudRate(), 115200L);
        QVERIFY(forms().connection.CBTNTryToConnect->isEnabled());
        QCOMPARE(int(sensor().connection.rs232baudrate), 4);

        // The re-opened port still takes frames through the receive path.
        QCOMPARE(sensor().exchange({2, 0}, {}), int(RX_ANSWER));
    }

    // Without an answer the sensor cannot be taken to have switched, so the port stays at 19200
    // Bd. The record then holds index 4 while the open port still runs at index 1.
    void baudChangeWithoutAnswerKeepsThePort() {
        fx.sim->setSilent(true);
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        openPanel();
        setValue(forms().connection.DROPBaudRate, 4);
        CallCtrlCallback(forms().connection.CBTNChangeBaudRate, EVENT_COMMIT);
        QCOMPARE(statusLine(), QString("Timeout: changing RS-232-baudrate..."));
        QCOMPARE(connStatus(), QString("Timeout: changing RS-232-baudrate..."));
        QCOMPARE(comBaudRate(1), 19200L);
        QCOMPARE(fx.sim->sensorBaudRate(), 19200L);
        QCOMPARE(int(sensor().connection.rs232baudrate),
                 4); // the panel's value, as the operator chose
    }

    void discardRestoresWhatThePanelShowedBefore() {
        // Field and record are both set to 3 before the panel opens, because the opening fixes
        // what Discard goes back to. The trace is port 3, 7, 3; baud index 1, 0, 1; type 0, 1, 0.
        setValue(forms().connection.NUMrs232comport, 3);
        sensor().connection.rs232port = 3;
        openPanel();
        typePort(7);
        setValue(forms().connection.DROPBaudRate, 0);
        chooseType(1);
        // Shown by hand, so that its being hidden afterwards is the work of Discard.
        forms().connection.HelpText3->setVisible(true);
        click(forms().connection.CBTNDiscardComSetting);

        QCOMPARE(forms().connection.NUMrs232comport->value(), 3);
        QCOMPARE(forms().connection.DROPBaudRate->currentIndex(), 1);
        QCOMPARE(forms().connection.DROPCommType->currentIndex(), 0);
        QCOMPARE(int(sensor().connection.rs232port), 3);
        QCOMPARE(int(sensor().connection.comtype), 0);
        // Restoring the type must also bring its fields back, which the change to TCP/IP had
        // hidden.
        QVERIFY(!forms().connection.NUMrs232comport->isHidden());
        QVERIFY(forms().connection.HelpText3->isHidden());
        QVERIFY(acceptDimmed());
        QVERIFY(!toggleOn());
        QVERIFY(!panelOpen());
    }

    void acceptStoresWithoutReopening() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        openPanel();
        typePort(5);
        setValue(forms().connection.EDITIpAdress, QStringLiteral("10.1.2.3"));
        // No attempt has succeeded in this test, so the button is enabled by hand; otherwise the
        // click would be lost.
        forms().connection.CBTNAcceptComSetting->setEnabled(true);
        forms().connection.HelpText3->setVisible(true);
        // A value that differs from the panel's index 1, to show that Accept leaves this fall-back
        // alone while the port's fall-back becomes 5.
        sensor().connection.rs232baudrateOld = 3;
        click(forms().connection.CBTNAcceptComSetting);

        QCOMPARE(comBaudRate(1), 19200L); // port 1 still open, port 5 never tried
        // A rate of 0 means that the port is not open.
        QCOMPARE(comBaudRate(5), 0L);
        QCOMPARE(int(sensor().connection.rs232port), 5);
        QCOMPARE(int(sensor().connection.rs232portOld), 5);
        QCOMPARE(int(sensor().connection.rs232baudrateOld), 3);
        QCOMPARE(sensor().connection.szIPadressOld, QString("10.1.2.3"));
        QVERIFY(forms().connection.HelpText3->isHidden());
        QVERIFY(!toggleOn());
        QVERIFY(!panelOpen());

        QByteArray text;
        QVERIFY(readIniFile(programPaths().appini_pathname, text) >= 0);
        const IniText ini = iniFromText(text);
        int port = 0;
        // The result 1 says that the entry was found; the number itself comes back in port.
        QCOMPARE(Ini_GetInt(ini, "CONNECTION", "COM Port", port), 1);
        QCOMPARE(port, 5);
        QByteArray address;
        QCOMPARE(Ini_GetStringIntoBuffer(ini, "CONNECTION", "IP History 0", address, 99), 1);
        QCOMPARE(address, QByteArray("10.1.2.3")); // the accepted address outlives the run
    }

    // Pressing the checked toggle would release it by itself, so the panel has to set it again.
    // The press must not count as a new opening either: the typed 6 stays in the field and the
    // fall-back stays 1.
    void connectToggleStaysOnWhileOpen() {
        openPanel();
        QVERIFY(toggleOn());
        QVERIFY(acceptDimmed());
        typePort(6);
        click(forms().main.TOGGBTNConnect);
        QVERIFY(toggleOn());
        QVERIFY(panelOpen());
        QCOMPARE(int(sensor().connection.rs232portOld),
                 1); // the fall-backs of the first opening stay
        QCOMPARE(forms().connection.NUMrs232comport->value(), 6);
    }

    void tryWithoutDeviceShowsTheOpenError() {
        openPanel();
        // Enabled first, so that the dimmed button at the end shows that the failed attempt
        // withdrew it.
        forms().connection.CBTNAcceptComSetting->setEnabled(true);
        typePort(200);
        click(forms().connection.CBTNTryToConnect);
        // Either open error is accepted for the missing port, and the connection panel must show
        // the same text as the main panel.
        QVERIFY(statusLine() == portOpenText(-2) || statusLine() == portOpenText(-6));
        QCOMPARE(connStatus(), statusLine());
        QVERIFY(acceptDimmed());
        QVERIFY(panelOpen());
        QCOMPARE(int(sensor().connection.rs232port), 200);
        // A port that could not be opened leaves the fall-back at 1, although the record already
        // names 200. This differs from a port that opens but gets no echo, as in the next test.
        QCOMPARE(int(sensor().connection.rs232portOld), 1);
    }

    void tryToConnect_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("sensor answers") << false;
        QTest::newRow("no echo") << true;
    }
    void tryToConnect() {
        QFETCH(bool, silent);
        fx.sim->bind(fx.dir.path(), 2);
        fx.sim->setSilent(silent);
        openPanel();
        typePort(2);
        setValue(forms().connection.DROPBaudRate, 2);
        // The sensor listens at 38400 Bd, which is the index 2 chosen above, and ignores other
        // rates. An answer thus proves that both the port and the rate were taken from the panel.
        fx.sim->setSensorBaudRate(38400);
        fx.sim->setRequireMatchingBaud(true);
        click(forms().connection.CBTNTryToConnect);

        QCOMPARE(fx.sim->baudRate(), 38400L);
        QCOMPARE(int(sensor().connection.rs232port), 2);
        QVERIFY(panelOpen());
        // Accept is offered only when the sensor answered; the panel stays open either way, so the
        // operator still has to decide.
        QCOMPARE(acceptDimmed(), silent);
        if (silent) {
            QCOMPARE(connStatus(), QString("Timeout-RS-232..."));
            // Without an echo the port just tried becomes the fall-back.
            QCOMPARE(int(sensor().connection.rs232portOld), 2);
        } else {
            QVERIFY(sensor().identity.startsWith(QLatin1String("ORVAN-QM")));
            QCOMPARE(int(sensor().connection.rs232portOld),
                     1); // the port in force before the attempt
        }
    }

    void portDeviceFollowsTheNumber() {
        openPanel();
        // com1 beside the program leads to the simulator's terminal.
        QCOMPARE(forms().connection.PORTDEVICE->text(),
                 QFileInfo(fx.sim->slavePath()).canonicalFilePath());
        // The device line changes with the number alone, without an attempt to connect.
        typePort(250);
        QCOMPARE(forms().connection.PORTDEVICE->text(), QString("no device found for port 250"));
    }

    void deviceListNamesTheSystemPorts() {
        openPanel();
        const QStringList devices = systemSerialPorts();
        auto* list = forms().connection.PORTLIST;
        // What is listed depends on the machine running the test, so both outcomes are covered:
        // without a port the list holds one line of text in place of a device.
        if (devices.isEmpty()) {
            QCOMPARE(list->count(), 1);
            QVERIFY(list->item(0)->text().contains(QLatin1String("no serial port")));
            return;
        }
        QCOMPARE(list->count(), devices.size());
        for (int i = 0; i < devices.size(); ++i)
            QVERIFY(list->item(i)->text().startsWith(
                QStringLiteral("%1  %2").arg(i + 1).arg(devices.at(i))));
        // com1 is the simulator, so the first system port is not what 1 opens.
        QVERIFY(list->item(0)->text().contains(resolvePortDevice(1)));
        // With a single device the activated entry gives 1, the value the field already has; 250
        // makes sure that the change can be seen.
        typePort(250);
        emit list->itemActivated(list->item(devices.size() - 1));
        QCOMPARE(forms().connection.NUMrs232comport->value(), devices.size());
    }

    void hintText_data() {
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("echo");
        QTest::addColumn<bool>("mayOpen");
        QTest::addColumn<QStringList>("words");
        const QStringList none;
        // The same open result -7 gives two different hints, and mayOpen decides: without access
        // the hint names the group and the command for the user, with access it points to another
        // program. An empty word list means that no hint may appear.
        QTest::newRow("no permission")
            << -7 << int(ECHO_OK) << false
            << QStringList{"/dev/ttyUSB0", "\"dialout\"", "adduser alice dialout"};
        QTest::newRow("in use by another program")
            << -7 << int(ECHO_OK) << true << QStringList{"/dev/ttyUSB0", "another program"};
        QTest::newRow("sensor silent")
            << 0 << int(ECHO_TIMEOUT) << true
            << QStringList{"/dev/ttyUSB0", "cable", "power", "baud rate", "38400 Bd"};
        QTest::newRow("wrong echo: the sensor answers") << 0 << int(ECHO_WRONG) << true << none;
        QTest::newRow("all well") << 0 << int(ECHO_OK) << true << none;
        QTest::newRow("no such port") << -2 << int(ECHO_OK) << true << none;
    }
    // Everything the hint depends on is passed in, so the result does not vary with the user, the
    // groups or the devices of the machine.
    void hintText() {
        QFETCH(int, opened);
        QFETCH(int, echo);
        QFETCH(bool, mayOpen);
        QFETCH(QStringList, words);
        const SerialDeviceAccess access{"/dev/ttyUSB0", "dialout", mayOpen};
        const QString hint = connectionHint(opened, echo, "/dev/ttyUSB0", 38400, access, "alice");
        QCOMPARE(hint.isEmpty(), words.isEmpty());
        for (const QString& word : words)
            QVERIFY2(hint.contains(word), qPrintable(hint));
    }

    // A device or file name with markup is shown as written, in the port's
    // device line and in the hint, and does not stretch the panel.
    void deviceNameMarkupStaysText_data() {
        QTest::addColumn<bool>("hint");
        QTest::newRow("port device") << false;
        QTest::newRow("hint") << true;
    }
    void deviceNameMarkupStaysText() {
        QFETCH(bool, hint);
        // Rendered as rich text, this name would reserve an image area of 1800 by 700 pixels; the
        // size limits below are set to notice that.
        const QString name = fx.dir.filePath("<img src=x width=1800 height=700>");
        QFile device(name);
        QVERIFY(device.open(QIODevice::WriteOnly));
        // QFile::link() fails when the name exists, and an earlier test may have left a com2 in
        // the shared directory.
        QFile::remove(fx.dir.filePath("com2"));
        QVERIFY(QFile::link(name, fx.dir.filePath("com2")));
        openPanel();
        typePort(2);
        if (hint)
            showConnectionHint(connectionHint(-7, ECHO_OK, name, 19200, {name, "", true}, "alice"));
        auto* label =
            qobject_cast<QLabel*>(hint ? forms().connectionPanel->findChild<QLabel*>(kConnHintName)
                                       : forms().connection.PORTDEVICE);
        // The cast gives null when the label is missing, hence the check before its use. A label's
        // text() returns its source even when it renders markup, so the format and the sizes are
        // needed to prove plain display.
        QVERIFY(label && label->text().contains(name));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->sizeHint().height() < 200);
        QVERIFY(forms().connectionPanel->sizeHint().width() < 1800);
        // The panel outlives this test, so the hint is taken down again.
        showConnectionHint({});
    }

    // A silent sensor: the status texts stay as they are, the hint is added.
    void silentSensorGetsAHint() {
        fx.sim->setSilent(true);
        openPanel();
        click(forms().connection.CBTNTryToConnect);
        QCOMPARE(connStatus(), QString("Timeout-RS-232..."));
        const QString hint = connectionHintText();
        // The hint must name the device that port 1 resolves to, not just the port number.
        QVERIFY2(hint.contains(resolvePortDevice(1)) && hint.contains("cable"), qPrintable(hint));
        // A later connection that works takes the hint away.
        fx.sim->setSilent(false);
        click(forms().connection.CBTNTryToConnect);
        QVERIFY(connectionHintText().isEmpty());
    }
};

// Widgets need a QApplication, which this macro sets up before it runs the tests.
QTEST_MAIN(TstConndialog)
#include "tst_conndialog.moc"
