// SPDX-License-Identifier: GPL-3.0-or-later
// The link start-up against the simulated sensor: what the sensor receives,
// byte for byte, and what the panels show afterwards.
#include "app/commands.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/popups.h"
#include "simfixture.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {
// Answers every popup and remembers what was shown.
struct PopupLog : PopupSeam {
    // Each message is kept as "title|text", in the order shown. The log outlives a single test, so
    // init() empties it.
    QStringList shown;
    void message(const QString& title, const QString& text) override {
        shown << title + '|' + text;
    }
    // Questions are answered yes and leave no entry, so an empty log only proves that no message
    // was shown.
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return {};
    }
};

// The request the sensor should see, built independently of the console.
QByteArray frame(uint16_t command, uint16_t argument, const std::array<uint16_t, 15>& words) {
    // A request is 3 + 15 = 18 words, 36 bytes. frame(9, 64, {2}) gives 00 55 00 09 00 40 00 02
    // and then 28 zero bytes.
    QByteArray f;
    auto put = [&f](uint16_t w) {
        // The high byte goes first. Shifting and masking make this hold whatever the byte order of
        // the host.
        f.append(char(w >> 8));
        f.append(char(w & 0xFF));
    };
    put(0x0055);
    // The command lies at byte offset 2, the offset that the requestReceived handlers below pass
    // to requestWord().
    put(command);
    put(argument);
    for (uint16_t w : words)
        put(w);
    return f;
}

std::array<uint16_t, 15> para0Words(const ParameterBlock& b) {
    return b.para0;
}
std::array<uint16_t, 15> para1Words(const ParameterBlock& b) {
    // Slots 11 to 14 belong to slope and offset and are written after the copy, so they hold those
    // values whatever para1 put there. para1 must not have more than 15 entries, or the copy would
    // run past w.
    std::array<uint16_t, 15> w{};
    std::copy(b.para1.begin(), b.para1.end(), w.begin());
    // The low half of a 32-bit value goes first, although the bytes inside a word go high first. A
    // slope of 0x00012345 becomes w[11] = 0x2345 and w[12] = 0x0001.
    w[11] = uint16_t(b.umSlope);
    w[12] = uint16_t(b.umSlope >> 16);
    w[13] = uint16_t(b.umOffset);
    w[14] = uint16_t(b.umOffset >> 16);
    return w;
}

// Entries read "command/argument". The argument is the index of the first word, so four blocks of
// 64 words cover a curve of 256 values.
const QStringList kBlocks{"9/0", "9/64", "9/128", "9/192"};
// The order is a dummy frame, echo (5), identity (7), hardware (10), the two parameter sets (2)
// and the stored curve. A start-up that ends early leaves a prefix of this list, which is how the
// tests below tell where it stopped.
const QStringList kFullStartUp = QStringList{"0/0", "5/0", "7/0", "10/0", "2/0", "2/1"} + kBlocks;

// True only when all six buttons are disabled. A single enabled one gives false, so
// !commandsDimmed() does not prove that each of them is enabled.
bool commandsDimmed() {
    const Ui::MainPanel& main = forms().main;
    for (QPushButton* button :
         {main.BTNSend, main.BTNGet, main.BTNVideo, main.BTNRun, main.ButtonReset})
        if (button->isEnabled()) return false;
    return !forms().para2.ButtonTeach->isEnabled();
}
} // namespace

// Runs the real console objects against the simulator. sensor(), forms() and shell() are shared by
// the whole program and keep their state from one test to the next, so init() puts back what the
// checks depend on, and a test that changes other shared state has to restore it itself.
class TstStartup : public QObject {
    Q_OBJECT
    SimFixture fx;
    PopupLog popups;

    // Opens port 1 and runs the start-up. The -100 for a port that does not open lies outside the
    // -1, 0 and 1 the tests expect from the link, so the two failures cannot be confused.
    int startUp() {
        if (sensor().InitRS232(1, 1) != 0) return -100;
        // The log is emptied once the port is open, so that index 0 is the first frame of the
        // start-up itself.
        fx.sim->clearRequests();
        return sensor().InitRS232DataExchange();
    }

  private slots:
    void initTestCase() { setPopupSeam(&popups); }
    // The seam holds a pointer to a member of this object, so it is taken back before the object
    // goes away.
    void cleanupTestCase() { setPopupSeam(nullptr); }
    void init() {
        fx.start();
        popups.shown.clear();
        // The panels start in the state opposite to the one a failed link leaves: commands
        // enabled, connection panel hidden, Connect off, Accept enabled. A dimmed button found
        // later was therefore dimmed by the test's own start-up.
        dimSensorCommands(false);
        forms().connectionPanel->hide();
        setValue(forms().main.TOGGBTNConnect, false);
        forms().connection.CBTNAcceptComSetting->setEnabled(true);
    }
    void cleanup() { fx.stop(); }

    // The accepted sensor: every byte of every request of the start-up.
    void acceptedSensorBytes() {
        fx.sim->setFirmwareVersion(313);
        // This has to be a copy: the start-up overwrites sensor().parameter with the sensor's
        // sets, while the requests checked below were filled from the old values.
        const ParameterBlock before = sensor().parameter;
        QCOMPARE(startUp(), 1);

        const QList<QByteArray> got = fx.sim->requests();
        // A failed QCOMPARE leaves the test, so past this line got holds exactly ten frames and
        // the indices 0 to 9 are valid.
        QCOMPARE(sequence(got), kFullStartUp);
        QCOMPARE(got[0], frame(0, 0, {}));
        QCOMPARE(got[1], frame(5, 0, para0Words(before)));
        // Identity and hardware requests carry the words as the echo left them.
        QCOMPARE(got[2], frame(7, 0, para0Words(before)));
        QCOMPARE(got[3], frame(10, 0, para0Words(before)));
        // Even the request that reads set 0 carries the old set 0, since the reply that replaces
        // it comes afterwards.
        QCOMPARE(got[4], frame(2, 0, para0Words(before)));
        QCOMPARE(got[5], frame(2, 1, para1Words(before)));
        // Row B keeps the stored curve in the EEPROM: source 2.
        std::array<uint16_t, 15> source{};
        source[0] = 2;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[6 + i], frame(9, uint16_t(64 * i), source));

        // Both sets and the stored curve are the sensor's now.
        QCOMPARE(sensor().parameter.para0, fx.sim->model().ram[0]);
        // The sensor's set 1 has slope and offset in its last four words, so the console's values
        // are packed the same way before comparing.
        QCOMPARE(para1Words(sensor().parameter), fx.sim->model().ram[1]);
        // The samples fall into different blocks: 0 is the first word of the first, 100 is word 36
        // of the second, and 255 is the last word of the fourth.
        for (int i : {0, 100, 255})
            QCOMPARE(sensor().video.thdArrayEE[i], fx.sim->model().thresholdCurves[1][i]);
        QCOMPARE(sensor().video.thdArrayDYN, sensor().video.thdArrayEE);

        QVERIFY(sensor().identity.startsWith("ORVAN-QM"));
        QCOMPARE(forms().main.STATUSLINE->text(), sensor().identity.left(72));
        QCOMPARE(forms().connection.CONNSTATUS->text(), sensor().identity.left(72));
        QVERIFY(!commandsDimmed());
        // isVisibleTo() tells whether the panel would show if the main panel did, so the check
        // works without opening a window.
        QVERIFY(!forms().connectionPanel->isVisibleTo(forms().mainPanel));
        QVERIFY(popups.shown.isEmpty());
        QCOMPARE(sensor().geometry.softversion, uint16_t(313));
        QCOMPARE(forms().calib.SENSORINFO->toPlainText().section('\n', 0, 0),
                 QString("-------- ORVAN-QM-8 DC --------"));
    }

    // Outcomes of the start-up by what the sensor says about itself.
    void identification_data() {
        // An empty status stands for "the identity as read", an empty popup for "no message". The
        // result is 1 in each row, refused sensors included, so acceptance has to be read from the
        // requests and the dimming.
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("identityLength");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<QString>("popup");

        const QStringList upToIdentity{"0/0", "5/0", "7/0"};
        const QString wrongSeries;
        // This row and the next pin the lowest accepted firmware: 310 runs to the end, 309 is
        // turned away after the hardware request.
        QTest::newRow("firmware 310")
            << QByteArray() << 72 << 310 << 1 << kFullStartUp << QString() << false << QString();
        QTest::newRow("firmware 309")
            << QByteArray() << 72 << 309 << 1 << (upToIdentity + QStringList{"10/0"})
            << "Please use ORVAN-VA-Zaror Version 3.0x !" << true
            << "Attention !!!|Incompatible hardware detected!\nPlease use ORVAN-VA-Zaror "
               "software version 3.0x !";
        // A wrong series is known from the identity alone, so the hardware request is not sent.
        QTest::newRow("ORVAN-PX")
            << QByteArray("ORVAN-PX sibling") << 72 << 313 << 1 << upToIdentity
            << "ORVAN-PX sibling" << true
            << "Attention !!!|Incompatible hardware detected!\nPlease use ORVAN-PX-Videz "
               "software version!";
        QTest::newRow("ORVAN-WZ")
            << QByteArray("ORVAN-WZ sibling") << 72 << 313 << 1 << upToIdentity
            << "ORVAN-WZ sibling" << true
            << "Attention !!!|Incompatible hardware detected!\nPlease use ORVAN-WZ-Videz "
               "software version!";
        // The series is compared with regard to case. This one is refused like a foreign series,
        // but without a message.
        QTest::newRow("lower-case series") << QByteArray("orvan-qm 8") << 72 << 313 << 1
                                           << upToIdentity << "orvan-qm 8" << true << QString();
        // One byte short of 72 counts as a failed read, not as a foreign sensor: the start-up
        // stops there, yet the commands stay enabled.
        QTest::newRow("71 identity bytes") << QByteArray() << 71 << 313 << 1 << upToIdentity
                                           << "Error reading firmware-info!" << false << QString();
        // 8 + 64 = 72 characters fill the identity with no terminating zero, and the reply is set
        // to 80 bytes. The text must end after 72 characters.
        QTest::newRow("72 characters, none zero")
            << QByteArray("ORVAN-QM").append(QByteArray(64, 'x')) << 80 << 313 << 1 << kFullStartUp
            << QString("ORVAN-QM") + QString(64, 'x') << false << QString();
    }
    void identification() {
        QFETCH(QByteArray, identity);
        QFETCH(int, identityLength);
        QFETCH(int, firmware);
        QFETCH(int, result);
        QFETCH(QStringList, requests);
        QFETCH(QString, status);
        QFETCH(bool, dimmed);
        QFETCH(QString, popup);
        fx.sim->setIdentity(identity);
        fx.sim->setIdentityLength(identityLength);
        fx.sim->setFirmwareVersion(uint16_t(firmware));

        QCOMPARE(startUp(), result);
        QCOMPARE(sequence(fx.sim->requests()), requests);
        if (status.isEmpty()) status = sensor().identity;
        QCOMPARE(forms().main.STATUSLINE->text(), status);
        QCOMPARE(commandsDimmed(), dimmed);
        // Comparing the whole list also catches a second message or an unexpected one.
        QCOMPARE(popups.shown, popup.isEmpty() ? QStringList() : QStringList{popup});
        // A refused sensor did answer, so the port is right and the connection panel stays hidden,
        // unlike in noEcho().
        QVERIFY(!forms().connectionPanel->isVisibleTo(forms().mainPanel));
        QVERIFY(sensor().identity.size() <= kVersionSize);
    }

    // No sensor, or no proper echo: the connection panel is offered.
    void noEcho_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");
        // A missing reply gives -1 and a wrong one 0; the panels end up the same in both cases.
        QTest::newRow("silent") << 0 << -1 << "Timeout-RS-232...";
        QTest::newRow("wrong echo") << 1 << 0 << "read error - not sync byte 0xAA!";
    }
    void noEcho() {
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QString, status);
        if (fault == 0)
            fx.sim->setSilent(true);
        else
            fx.sim->setEchoMode(qmsim::EchoMode::Wrong);
        setValue(forms().connection.NUMrs232comport, 1);

        QCOMPARE(startUp(), result);
        // Nothing follows the echo request: without a proper echo the identity is not asked for.
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"0/0", "5/0"}));
        QCOMPARE(forms().main.STATUSLINE->text(), status);
        QCOMPARE(forms().connection.CONNSTATUS->text(), status);
        QVERIFY(commandsDimmed());
        QVERIFY(forms().connectionPanel->isVisibleTo(forms().mainPanel));
        QVERIFY(forms().main.TOGGBTNConnect->isChecked());
        QVERIFY(!forms().connection.CBTNAcceptComSetting->isEnabled());
        QCOMPARE(sensor().connection.rs232portOld, uint16_t(1));
    }

    // The full sequence is checked as well, because a result of 1 is also what a refused sensor
    // gives.
    void echoInSyncWordPasses() {
        fx.sim->setEchoMode(qmsim::EchoMode::SyncWord);
        QCOMPARE(startUp(), 1);
        QCOMPARE(sequence(fx.sim->requests()), kFullStartUp);
    }

    // What the hardware description does to the start-up.
    void hardware_data() {
        // An empty line1 means that the first line of SENSORINFO stays as it was. In the row with
        // result 0 the last two columns are not compared, since the test returns before them.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("hwcode");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("echo");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<int>("ccdvirtpixel");
        QTest::newRow("echo not 10") << 1 << 80 << 4096 << 11 << 0 << QString() << 4096;
        // An unknown type does not stop the start-up; only the description is missing, and the
        // pixel count is still taken over.
        QTest::newRow("unknown type (row R)")
            << 7 << 80 << 4096 << 10 << 1 << "No information avialable!" << 4096;
        QTest::newRow("known type, unknown hardware code")
            << 3 << 121 << 2048 << 10 << 1 << QString() << 2048;
        // 2000 is replaced by 1024, whereas the 4096 and 2048 of the rows above are kept.
        QTest::newRow("pixel count not in the table")
            << 1 << 80 << 2000 << 10 << 1 << "-------- ORVAN-QM-8 --------" << 1024;
    }
    void hardware() {
        QFETCH(int, type);
        QFETCH(int, hwcode);
        QFETCH(int, pixels);
        QFETCH(int, echo);
        QFETCH(int, result);
        QFETCH(QString, line1);
        QFETCH(int, ccdvirtpixel);
        // Read before the start-up, which may replace the text; rows with an empty line1 compare
        // against it.
        const QString infoBefore = forms().calib.SENSORINFO->toPlainText();
        fx.sim->setSensorType(uint16_t(type), uint16_t(hwcode));
        fx.sim->model().hardware.ccdvirtpixel = uint16_t(pixels);
        fx.sim->model().hardwareEcho = uint16_t(echo);

        QCOMPARE(startUp(), result);
        if (result == 0) {
            QCOMPARE(sequence(fx.sim->requests()), (QStringList{"0/0", "5/0", "7/0", "10/0"}));
            QCOMPARE(forms().main.STATUSLINE->text(), QString("Error reading HARDWARE-info!"));
            QVERIFY(!commandsDimmed()); // the identity was accepted before
            return;
        }
        QCOMPARE(sequence(fx.sim->requests()), kFullStartUp);
        QCOMPARE(sensor().geometry.ccdvirtpixel, uint16_t(ccdvirtpixel));
        const QString info = forms().calib.SENSORINFO->toPlainText();
        QCOMPARE(info.section('\n', 0, 0),
                 line1.isEmpty() ? infoBefore.section('\n', 0, 0) : line1);
    }

    // The start-up goes on after a parameter set times out; the set keeps its values.
    void parameterSetTimesOut() {
        // The fifth frame of kFullStartUp is 2/0 and the sixth 2/1, so set 0 still arrives and set
        // 1 is the first to time out.
        fx.sim->setSilentAfter(5); // echo, identity, hardware, set 0, ... then nothing
        const auto para1Before = sensor().parameter.para1;
        QCOMPARE(startUp(), 1);
        QCOMPARE(sensor().parameter.para1, para1Before);
        QCOMPARE(sensor().parameter.para0, fx.sim->model().ram[0]);
    }

    // The target picks the command, 3 for EEPROM and 1 for RAM, and the set number travels as the
    // argument.
    void pushSendCommands_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("command");
        QTest::newRow("EEPROM set 0") << int(EEPROM) << 0 << 3;
        QTest::newRow("RAM set 1") << int(RAM) << 1 << 1;
    }
    void pushSendCommands() {
        QFETCH(int, target);
        QFETCH(int, set);
        QFETCH(int, command);
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sensor().parameter.para0[Power] = 321;
        // Both halves are non-zero and differ, so swapped or lost words would show in the frame of
        // set 1.
        sensor().parameter.umSlope = 0x00012345;
        sensor().PushSEND(uint16_t(target), uint16_t(set));
        const QByteArray expected =
            frame(uint16_t(command), uint16_t(set),
                  set ? para1Words(sensor().parameter) : para0Words(sensor().parameter));
        QCOMPARE(fx.sim->requests().last(), expected);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Transmission successful - Line Ok!"));
    }

    void pushGetSilentKeepsTheSet() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        // The sensor falls silent only after the port has opened, so the time-out belongs to the
        // read itself.
        fx.sim->setSilent(true);
        const auto before = sensor().parameter.para0;
        sensor().PushGET(RAM, 0);
        QCOMPARE(sensor().parameter.para0, before);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout-RS-232..."));
    }

    // A block read takes exactly 128 bytes; anything else stores nothing.
    void blockRead_data() {
        // Both counts are in bytes: missing = 1 leaves 127 of the 128, and extra = 2 adds one word
        // too many.
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");
        QTest::newRow("whole") << 0 << 0 << 1 << "Data[64] block received!";
        QTest::newRow("short") << 1 << 0 << 0 << "Timeout-RS-232 while reading 64 data-words!";
        QTest::newRow("long") << 0 << 2 << 0 << "More than 64 data-words !";
    }
    void blockRead() {
        QFETCH(int, missing);
        QFETCH(int, extra);
        QFETCH(int, result);
        QFETCH(QString, status);
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sensor().removeReceiveCallback();
        fx.sim->setTruncatedReplies(missing);
        fx.sim->setExtraBytes(extra);
        // The 7 marks words that were not written. Reading 64 words from index 64 may touch only
        // 64 to 127, so 63 and 128 must still hold it, and after a failed read 64 and 127 must
        // too.
        sensor().video.adcbuf.fill(7);
        sensor().status = QStringLiteral("outcome of the exchange under way");
        // The outcome goes to the status line only; sensor().status, set just above, has to
        // survive the call.
        QCOMPARE(sensor().ReadData64(64, 0), result);
        QCOMPARE(forms().main.STATUSLINE->text(), status);
        QCOMPARE(sensor().status, QString("outcome of the exchange under way")); // shown, not taken
        const auto profile = fx.sim->model().videoProfile(true);
        QCOMPARE(sensor().video.adcbuf[63], uint16_t(7));
        QCOMPARE(sensor().video.adcbuf[64], result ? profile[64] : uint16_t(7));
        QCOMPARE(sensor().video.adcbuf[127], result ? profile[127] : uint16_t(7));
        QCOMPARE(sensor().video.adcbuf[128], uint16_t(7));
    }

    // Without an accepted sensor the start-up's control states read no stored
    // curve in AUTO mode: the port's or the link's error stays on show.
    void autoModeWithoutSensorKeepsTheError_data() {
        QTest::addColumn<int>("port");
        QTest::newRow("no device for the port") << 77;
        QTest::newRow("port opens, sensor silent") << 1;
    }
    void autoModeWithoutSensorKeepsTheError() {
        QFETCH(int, port);
        setValue(forms().para2.DROPvthdmode, 1);
        fx.sim->setSilent(true);
        // With port 77 the opening fails and the exchange is skipped, so the text on show is the
        // port's error. With port 1 it is the link's time-out.
        if (sensor().InitRS232(port, 1) == 0) sensor().InitRS232DataExchange();
        const QString error = forms().main.STATUSLINE->text();
        // Emptied here so that any request found at the end was sent by InitGUI().
        fx.sim->clearRequests();
        InitGUI();
        // Without this check two empty texts would pass as a kept error.
        QVERIFY(!error.isEmpty());
        QCOMPARE(forms().main.STATUSLINE->text(), error);
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // Stop, by click or by key, never enables the commands for a sensor the
    // start-up refused; for an accepted one it does.
    void stopKeepsARefusedSensorsCommandsDimmed_data() {
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("another series")
            << QByteArray("ORVAN-WZ-1 V3.13") << 313 << false << false << true;
        QTest::newRow("old firmware, Space")
            << QByteArray("ORVAN-QM-8 V3.09") << 309 << false << true << true;
        QTest::newRow("no echo") << QByteArray("ORVAN-QM-8 V3.13") << 313 << true << false << true;
        QTest::newRow("accepted") << QByteArray("ORVAN-QM-8 V3.13") << 313 << false << true
                                  << false;
    }
    void stopKeepsARefusedSensorsCommandsDimmed() {
        QFETCH(QByteArray, identity);
        QFETCH(int, firmware);
        QFETCH(bool, silent);
        QFETCH(bool, byKey);
        QFETCH(bool, dimmed);
        fx.sim->setIdentity(identity);
        fx.sim->setFirmwareVersion(uint16_t(firmware));
        fx.sim->setSilent(silent);
        // The result differs between the rows and is not checked; what counts is the state it
        // leaves the buttons in.
        startUp();
        // The silent row leaves the connection panel open. It is hidden, and the main panel shown
        // and exposed, before Stop gets its click or key.
        forms().connectionPanel->hide();
        showPanels();
        QVERIFY(QTest::qWaitForWindowExposed(forms().mainPanel));
        auto* stop = forms().main.BTNStop;
        if (byKey)
            QTest::keyClick(stop, Qt::Key_Space);
        else
            QTest::mouseClick(stop, Qt::LeftButton);
        QCOMPARE(commandsDimmed(), dimmed);
    }

    // Closing the main window while the start-up waits for the echo: the
    // settings are written, the port closes and the start-up sends nothing more.
    void closingDuringTheStartUp() {
        // The late reply keeps the start-up waiting for its echo while the close event is handled.
        fx.sim->setReplyDelay(1000);
        programPaths().appini_pathname = fx.dir.filePath("VA-Zaror.ini");
        // The receiver of the connection. When it goes out of scope the connection ends with it,
        // so later tests do not close the panel.
        QObject closeOnEcho;
        connect(fx.sim.get(), &SensorSim::requestReceived, &closeOnEcho, [](const QByteArray& r) {
            if (requestWord(r, 2) == CmdEcho)
                QTimer::singleShot(0, [] { CC_PANEL(forms().mainPanel, EVENT_CLOSE); });
        });
        // The same result as for a silent sensor. The stop flag checked below is what tells the
        // two apart from a plain success.
        QCOMPARE(startUp(), -1);
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"0/0", "5/0"}));
        QCOMPARE(sensor().line.stop_flag, 1);
        QVERIFY(QFile::exists(programPaths().appini_pathname));
        QCOMPARE(GetInQLen(1), -3);
        // The flag is shared by the program and would otherwise still be set in the tests that
        // follow.
        shell().closing = false;
    }

    // The sensor vanishes in the middle of the start-up: no hang, and the
    // console tries again once it is back.
    void sensorVanishesAndComesBack() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        // The connection is kept in a variable because it must be cut before the second attempt,
        // which would otherwise lose the sensor at the identity request again.
        const auto hangUpOnIdentity = connect(fx.sim.get(), &SensorSim::requestReceived,
                                              fx.sim.get(), [this](const QByteArray& r) {
                                                  if (requestWord(r, 2) == 7) fx.sim->hangUp();
                                              });
        // Losing the sensor after a good echo still gives 1; only the status line reports the
        // failure.
        QCOMPARE(sensor().InitRS232DataExchange(), 1);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Error reading firmware-info!"));
        disconnect(hangUpOnIdentity);

        QVERIFY(fx.sim->comeBack());
        // The port is opened anew before the exchange, since the first opening belongs to the line
        // that was hung up.
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        QCOMPARE(sensor().InitRS232DataExchange(), 1);
    }
};

// The panels are widgets, so this program needs the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
