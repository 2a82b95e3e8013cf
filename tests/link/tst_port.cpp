// SPDX-License-Identifier: GPL-3.0-or-later
// Port set-up and the receive path against the simulated sensor, through the
// console's own serial code.
#include "app/connhint.h"
#include "fileutil.h"
#include "params/settings.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "simfixture.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QFile>

#include <unistd.h>

// Opens ports through sensor().InitRS232 and trades frames with a simulated sensor, checking
// return codes, shown texts, receive flags and the bytes left in the input queue. A request goes
// out through ask or directly through exchange, and the words of an answer frame are then found in
// sensor().pp. The simulator lives in the fixture, while sensor() and forms() are reached through
// global functions, so a test that needs an open line opens it itself first. Simulator faults such
// as silence or short replies have to be set before the request whose reply they change.
class TstPort : public QObject {
    Q_OBJECT
    SimFixture fx;

    static QString statusLine() { return forms().main.STATUSLINE->text(); }
    static QString connStatus() { return forms().connection.CONNSTATUS->text(); }

  private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, and cleanup
    // also runs after a failed check or a skip.
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }

    void opensAtTheSettingsFileRate() {
        fx.sim->bind(fx.dir.path(), 3);
        const QString ini = fx.dir.filePath("VA-Zaror.ini");
        // BAUDRATE is an index, not a rate: 2 must come out as 38400 baud. COM Port has to match
        // the number given to bind, because the rate is read back from that simulator.
        writeAll(ini, "[CONNECTION]\r\nCOM Port = 3\r\nBAUDRATE = 2\r\n\r\n");
        ReadAppVarFromIniFile(sensor().parameter, ini);

        QCOMPARE(
            sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate),
            0);
        QCOMPARE(fx.sim->baudRate(), 38400L);
        QCOMPARE(statusLine(), QString("RS232-Init successful!"));
        QCOMPARE(connStatus(), QString("RS232-Init successful!"));
        QCOMPARE(forms().main.PORTNUM->value(), 3);
    }

    void baudIndexSelectsRate_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<long>("baud");
        QTest::newRow("0") << 0 << 9600L;
        QTest::newRow("4") << 4 << 115200L;
        // 5 and -1 lie just outside the two ends of the table. Both fall back to 19200 baud, and
        // InitRS232 still returns 0, so the caller is not told of the fallback.
        QTest::newRow("5 is out of the table") << 5 << 19200L;
        QTest::newRow("negative") << -1 << 19200L;
    }
    void baudIndexSelectsRate() {
        QFETCH(int, index);
        QFETCH(long, baud);
        QCOMPARE(sensor().InitRS232(1, index), 0);
        QCOMPARE(fx.sim->baudRate(), baud);
    }

    void missingPortReportsItsCode() {
        // A dangling com<n> names no device; no other port is taken instead.
        QVERIFY(QFile::link(fx.dir.filePath("gone"), fx.dir.filePath("com4")));
        for (int port : {4, 200}) {
            const int code = sensor().InitRS232(port, 1);
            // Either code is accepted, and their texts differ, so the checks below derive the
            // expected text from the code that came back.
            QVERIFY2(code == -2 || code == -6, qPrintable(QString::number(code)));
            QCOMPARE(statusLine(), portOpenText(code));
            QCOMPARE(connStatus(), portOpenText(code));
        }
        QCOMPARE(sensor().InitRS232(0, 1), -2);
    }

    // A com<n> entry leads to the sensor only through a terminal device, and
    // only when this user or root placed it; anything else is an invalid port
    // whose reason the connection hint gives.
    void entryMustLeadToATerminal_data() {
        QTest::addColumn<QString>("target"); // "file", a device, or empty: the simulator
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a regular file") << "file" << false << "is not a serial device";
        QTest::newRow("/dev/null: a device, no terminal")
            << "/dev/null" << false << "/dev/null is not a serial device";
        QTest::newRow("the simulator's pseudo-terminal") << "" << false << "";
        QTest::newRow("another user's link to it") << "" << true << "belongs to another user";
    }
    void entryMustLeadToATerminal() {
        QFETCH(QString, target);
        QFETCH(bool, foreign);
        QFETCH(QString, refusal);
        const QString entry = fx.dir.filePath("com5");
        // QFile::link does not replace an existing name, so a com5 left by the row before would
        // make the link below fail.
        QFile::remove(entry); // the fixture's folder outlives each row
        // The assignment inside the call swaps the marker "file" for the full path, which the link
        // and the last check of this test then use.
        if (target == "file") writeAll(target = fx.dir.filePath("plain"), "[CONNECTION]\r\n");
        QVERIFY(QFile::link(target.isEmpty() ? fx.sim->slavePath() : target, entry));
        // lchown changes the owner of the link itself, where chown would follow it to the
        // terminal; -1 leaves the group alone.
        if (foreign && (getuid() != 0 || lchown(qPrintable(entry), 4242, -1) != 0))
            QSKIP("only root can hand a link to another user");

        const int code = sensor().InitRS232(5, 1);
        if (refusal.isEmpty()) {
            QCOMPARE(code, 0);
            QCOMPARE(statusLine(), QString("RS232-Init successful!"));
            return;
        }
        QCOMPARE(code, -2);
        QCOMPARE(statusLine(), QString("Invalid port number"));
        QCOMPARE(connStatus(), QString("Invalid port number"));
        // -3 is the code for a port that is not open, so the refused entry has left nothing open
        // behind it.
        QCOMPARE(GetInQLen(5), -3);
        showPortHint(5, 1, code, ECHO_OK);
        const QString hint = connectionHintText();
        QVERIFY2(hint.contains(refusal) && hint.contains("com5"), qPrintable(hint));
        // The file must keep its exact bytes, which shows that the refused attempt wrote nothing
        // into it.
        if (target.endsWith("plain")) QCOMPARE(readAll(target), QByteArray("[CONNECTION]\r\n"));
    }

    void openResultTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << 0 << "RS232-Init successful!";
        QTest::newRow("-1") << -1 << "Unknown system error";
        QTest::newRow("-2") << -2 << "Invalid port number";
        QTest::newRow("-3") << -3 << "Port is not open";
        QTest::newRow("-4") << -4 << "Unknown I/0 error";
        QTest::newRow("-5") << -5 << "RS-232 error!";
        QTest::newRow("-6") << -6 << "No serial port found";
        QTest::newRow("-7") << -7 << "Cannot open port";
        QTest::newRow("-12") << -12 << "RS-232 error!";
        QTest::newRow("-13") << -13 << "Invalid parameter";
        QTest::newRow("-14") << -14 << "RS-232 error!";
        QTest::newRow("-99") << -99 << "Timeout";
    }
    void openResultTexts() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(portOpenText(code), text);
    }

    // One request and the wait for a reply of kind, through the exchange.
    static int ask(uint16_t command, uint16_t argument, int kind) {
        // Returns the kind that arrived, or 0 when no frame of the wanted kind came before the
        // time-out.
        return sensor().exchange({command, argument}, Expected::quietly(kind));
    }

    void measurementFrameSetsFlagsThroughTheReceivePath() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        QCOMPARE(ask(8, 0, RX_MEASUREMENT), int(RX_MEASUREMENT));
        QCOMPARE(sensor().line.graph_flag, 1);
        QCOMPARE(fx.sim->requests().size(), 1);
    }

    void answerFrameWithTrailingBytesIsTakenOnce() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setExtraBytes(4);
        QCOMPARE(ask(2, 1, RX_ANSWER), int(RX_ANSWER));
        // Gives the four surplus bytes a chance to be handled before the queue is checked; any
        // left there would stand in front of the next reply.
        ProcessSystemEvents();
        QCOMPARE(GetInQLen(1), 0);
        sensor().CopyPPtoVars(1);
        QCOMPARE(sensor().parameter.para1[VideoThdFix], uint16_t(40)); // the sensor's RAM set 1
    }

    void frameSplitAcrossReadsIsTakenWhole() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        // Four header bytes and sixteen words, high byte first, make 36 bytes; the words count
        // from 1 to 16.
        QByteArray frame = QByteArray::fromHex("0055000a");
        for (int i = 0; i < 16; ++i)
            frame.append(char(0)).append(char(i + 1));
        sensor().pp.fill(0);
        // A marker just past the fifteen words an answer fills; decoding one word too many would
        // overwrite it.
        sensor().pp[15] = 77;
        // A dummy frame gets no answer: the split frame is the only reply.
        const Expected answer = Expected::quietly(RX_ANSWER);
        // Sending from the callback puts the bytes on the line while the exchange is under way.
        // The first 20 bytes must be kept until the other 16 follow 100 ms later.
        QCOMPARE(sensor().exchange({CmdDummy}, answer,
                                   [&](int) {
                                       fx.sim->sendRaw(frame.left(20));
                                       QTimer::singleShot(100, fx.sim.get(),
                                                          [&] { fx.sim->sendRaw(frame.mid(20)); });
                                   }),
                 int(RX_ANSWER));
        // Bytes 4 and 5 hold word 1 and are skipped, so pp[0] is 2 and pp[14], from bytes 34 and
        // 35, is 16.
        QCOMPARE(sensor().pp[0], uint16_t(2)); // answer frames decode from byte 6
        QCOMPARE(sensor().pp[14], uint16_t(16));
        QCOMPARE(sensor().pp[15], uint16_t(77));
    }

    void thirtyFiveBytesAreNeverAFrame() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setTruncatedReplies(1);
        const double start = Timer();
        QCOMPARE(ask(2, 0, RX_ANSWER), 0);
        // The short reply must not end the wait early; it runs for the full reply time.
        QVERIFY(Timer() - start >= sensor().timeouts.reply);
        QCOMPARE(sensor().line.rx_flag, 0);
        // One byte short of 36, the reply stays in the queue unread.
        QCOMPARE(GetInQLen(1), 35);
    }

    void waitForAnswerIgnoresMeasurementFrames() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        QCOMPARE(ask(8, 0, RX_ANSWER), 0);
        // A result of 0 does not mean that nothing came: the flag still records the measurement
        // frame that was not waited for.
        QCOMPARE(sensor().line.rx_flag, int(RX_MEASUREMENT));
    }

    void silentSensorTimesOutWithItsText() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setSilent(true);
        // Calls exchange directly because ask passes a quiet expectation, and here the time-out
        // text is what gets checked.
        QCOMPARE(sensor().exchange({2}, {RX_NONE}), 0);
        QCOMPARE(sensor().status, QString("Timeout-RS-232..."));
        QCOMPARE(sensor().line.rx_flag, 0);
    }

    void garbageAndOutOfStepBytesDoNotHang() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setGarbageReplies(true);
        for (int i = 0; i < 5; ++i) {
            ask(8, 0, RX_NONE); // whatever comes is classified, nothing more
        }
        fx.sim->setGarbageReplies(false);
        // A normal request straight after the garbage must succeed, so leftover bytes may not
        // shift the start of the next frame.
        QCOMPARE(ask(2, 0, RX_ANSWER), int(RX_ANSWER));
    }

    void vanishingPortEndsTheWaitAtItsTimeOut() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setSilent(true);
        // Silence keeps a reply from ending the wait first, so the line drops 200 ms into it.
        QTimer::singleShot(200, fx.sim.get(), [this] { fx.sim->hangUp(); });
        const double start = Timer();
        QCOMPARE(ask(2, 0, RX_ANSWER), 0);
        // The half second is slack for the event loop; a wait that hung on the lost port would
        // exceed it.
        QVERIFY(Timer() - start < sensor().timeouts.reply + 0.5);
        QVERIFY(ComWrt(1, "x", 1) < 0); // the port is closed, not half alive
        QCOMPARE(GetInQLen(1), -3);
        // The line comes back: opening the port again works.
        QVERIFY(fx.sim->comeBack());
        // The simulator is still silent here, so opening must succeed without any reply from the
        // sensor.
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->setSilent(false);
        QCOMPARE(ask(2, 0, RX_ANSWER), int(RX_ANSWER));
    }
};

// Creates the application object that the forms' widgets and the timers depend on.
QTEST_MAIN(TstPort)
#include "tst_port.moc"
