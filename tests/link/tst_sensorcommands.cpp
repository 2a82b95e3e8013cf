// SPDX-License-Identifier: GPL-3.0-or-later
// Teach, the threshold save, the reset of the analog extremes and the
// X-FLASH write on a session alone, against the simulated sensor: what each
// sends, what it shows and how it ends, with a sensor that answers and with
// one that stays silent. This program links no widget library.
#include "link/sensorcommands.h"
#include "link/session.h"
#include "link/xflashwrite.h"
#include "modes.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "requests.h"
#include "sensorsim.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(CommandResult)

namespace {
constexpr int kTableSize = 2048;
constexpr uint16_t kPercent = 55;
const QStringList kReadBack{"9/0", "9/64", "9/128", "9/192"};

// Flash words that differ from block to block and from word to word.
std::vector<uint16_t> flashTable() {
    std::vector<uint16_t> table(kTableSize);
    for (int i = 0; i < kTableSize; ++i)
        table[size_t(i)] = uint16_t(i * 977 + 13);
    return table;
}

QStringList xflashRequests(int blocks) {
    QStringList out{"101/0"};
    for (int i = 0; i < blocks; ++i)
        out << QString("102/%1").arg(8 * (i % 32));
    return out;
}

QStringList shownTexts(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}
} // namespace

class TstSensorCommands : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;
    std::unique_ptr<Session> session;

    CommandResult run(const QString& command) {
        if (command == "teach") return teachSetpoint(*session);
        if (command == "save threshold") return saveVideoThreshold(*session, kPercent, EEPROM);
        if (command == "reset") return resetAnalogExtremes(*session);
        const std::vector<uint16_t> table = flashTable();
        return writeLinTable(*session, table);
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error) && sim->bind(dir.path(), 1, &error), qPrintable(error));
        // Reads of the parameter sets bring no threshold read-back.
        sim->model().ram[1][VideoThdMode] = 0;
        session = std::make_unique<Session>();
        // A silent sensor is given up on sooner than on a real line.
        session->timeouts.reply = 0.75;
        QCOMPARE(session->InitRS232(1, 1), 0);
    }
    void cleanup() {
        session.reset();
        CloseCom(1);
        sim.reset();
    }

    // Each command's requests, the outcome it shows and its result; a silent
    // sensor makes each give up at its first request (the save still reads
    // back), and leaves the line idle.
    void commandOnABareSession_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<CommandResult>("result");
        QTest::addColumn<QString>("shown");
        const auto accepted = CommandResult::Accepted, none = CommandResult::NoAnswer;
        QTest::newRow("teach") << "teach" << false << QStringList{"6/0", "2/0", "2/1"} << accepted
                               << "Parameter-frame received! - Line Ok!";
        QTest::newRow("teach, silent")
            << "teach" << true << QStringList{"6/0"} << none << "Timeout RS232-Line!";
        QTest::newRow("save threshold")
            << "save threshold" << false << QStringList{"13/55"} + kReadBack << accepted
            << "Auto video-threshold saved in EEPROM!";
        QTest::newRow("save threshold, silent")
            << "save threshold" << true << QStringList{"13/55", "9/0"} << none
            << "Timeout-RS-232...";
        QTest::newRow("reset") << "reset" << false << QStringList{"11/0"} << accepted
                               << "Reset of analog-output Max/Min OK!";
        QTest::newRow("reset, silent")
            << "reset" << true << QStringList{"11/0"} << none << "Timeout-RS-232...";
        QTest::newRow("X-FLASH") << "X-FLASH" << false << xflashRequests(kTableSize / 8) << accepted
                                 << "X-FLASH Data successfully written!";
        QTest::newRow("X-FLASH, silent")
            << "X-FLASH" << true << xflashRequests(3) << none
            << "X-FLASH write incomplete: 257 of 257 requests not acknowledged!";
    }
    void commandOnABareSession() {
        QFETCH(QString, command);
        QFETCH(bool, silent);
        QFETCH(QStringList, requests);
        QFETCH(CommandResult, result);
        QFETCH(QString, shown);
        sim->setSilent(silent);
        QSignalSpy status(session.get(), &Session::statusShown);
        QCOMPARE(run(command), result);
        QCOMPARE(sequence(sim->requests()), requests);
        QVERIFY2(shownTexts(status).contains(shown), qPrintable(shownTexts(status).join('|')));
        QCOMPARE(session->activity(), Activity::Idle);
    }

    // The teach carries para0 as the parameter block holds it, at once shows
    // that it was sent, and brings back the position the sensor measures.
    void teachSendsTheParameterBlock() {
        session->parameter.para0[Power] = 321;
        session->parameter.para0[TeachValue] = 1000;
        const auto sent = session->parameter.para0;
        QSignalSpy status(session.get(), &Session::statusShown);
        QCOMPARE(teachSetpoint(*session), CommandResult::Accepted);
        const QByteArray request = sim->requests().first();
        for (int i = 0; i < 15; ++i)
            QCOMPARE(requestWord(request, 6 + 2 * i), sent[size_t(i)]);
        QCOMPARE(shownTexts(status).first(), QString("New setpoint value teached!"));
        const uint16_t taught = sim->model().ram[0][TeachValue];
        QVERIFY(taught != 1000);
        QCOMPARE(session->parameter.para0[TeachValue], taught);
    }

    // A teach made during a RUN just after a measurement request went out
    // (as a click comes in, from the event loop) waits for that request's
    // reply, is answered, and the run goes on asking.
    void teachDuringRunWhileARequestIsOnTheLine() {
        CommandResult result = CommandResult::NoAnswer;
        int shown = 0;
        QObject watcher;
        // The next request is on the line when a measurement is shown.
        connect(session.get(), &Session::measurementReceived, &watcher, [&] {
            if (++shown == 3)
                QTimer::singleShot(0, &watcher, [&] { result = teachSetpoint(*session); });
            if (shown == 8) session->requestStop();
        });
        session->PushRUN();
        QVERIFY(untilIdle(*session));
        QCOMPARE(result, CommandResult::Accepted);
        QCOMPARE(shown, 8);
        const QStringList requests = sequence(sim->requests());
        const qsizetype teach = requests.indexOf(QStringLiteral("6/0"));
        QCOMPARE(requests.mid(teach, 3), (QStringList{"6/0", "2/0", "2/1"}));
    }

    // The percentage travels as the argument and the target as word 0; the
    // curve of that target is read back from there.
    void thresholdSaveReadsBackItsTarget_data() {
        QTest::addColumn<int>("target");
        QTest::newRow("RAM") << int(RAM);
        QTest::newRow("EEPROM") << int(EEPROM);
    }
    void thresholdSaveReadsBackItsTarget() {
        QFETCH(int, target);
        QSignalSpy readBack(session.get(), &Session::storedThresholdRead);
        QCOMPARE(saveVideoThreshold(*session, kPercent, uint16_t(target)), CommandResult::Accepted);
        const QList<QByteArray> requests = sim->requests();
        std::array<uint16_t, 15> saveWords{};
        saveWords[0] = uint16_t(target);
        QCOMPARE(dataWords(requests[0]), saveWords);
        for (int i = 1; i < 5; ++i)
            QCOMPARE(requestWord(requests[i], 6), uint16_t(target));
        QCOMPARE(session->video.thdArrayEE, sim->model().thresholdCurves[size_t(target - 1)]);
        QVERIFY(sim->model().thresholdCurves[0] != sim->model().thresholdCurves[1]);
        QCOMPARE(session->parameter.para1[VideoThdAuto], kPercent);
        QCOMPARE(readBack.count(), 1);
    }

    // The table lands in the flash word for word; the front end hears of the
    // clear, of every block in order and of the end. A block the sensor
    // answers for another page is not taken, and the transfer goes on.
    void xflashReportsEveryRequest_data() {
        QTest::addColumn<int>("misplaced"); // a block answered for another page; -1 none
        QTest::addColumn<CommandResult>("result");
        QTest::newRow("every block taken") << -1 << CommandResult::Accepted;
        QTest::newRow("block 10 answered for another page") << 10 << CommandResult::NotTaken;
    }
    void xflashReportsEveryRequest() {
        QFETCH(int, misplaced);
        QFETCH(CommandResult, result);
        SensorSim* s = sim.get();
        auto written = std::make_shared<int>(0);
        connect(s, &SensorSim::requestReceived, this, [=](const QByteArray& r) {
            if (requestWord(r, 2) != CmdWriteXFlash) return;
            const bool wrong = (*written)++ == misplaced;
            s->setSilent(wrong);
            if (wrong) s->sendRaw(qmsim::answerFrame(CmdWriteXFlash, requestWord(r, 4), {0, 7}));
        });
        std::vector<XFlashProgress> reports;
        const std::vector<uint16_t> table = flashTable();
        QCOMPARE(writeLinTable(*session, table,
                               [&reports](const XFlashProgress& p) { reports.push_back(p); }),
                 result);

        for (int i = 0; i < kTableSize; ++i)
            if (i / 8 != misplaced)
                QCOMPARE(s->model().xflash[size_t(2 + i / 256)][size_t(i % 256)], table[size_t(i)]);
        QCOMPARE(int(reports.size()), 1 + kTableSize / 8 + 1);
        QCOMPARE(reports.front().step, XFlashProgress::Step::Cleared);
        for (size_t i = 1; i + 1 < reports.size(); ++i) {
            QCOMPARE(reports[i].step, XFlashProgress::Step::Block);
            QCOMPARE(reports[i].requests, int(i) + 1);
            QCOMPARE(reports[i].barEnd, int(i - 1) * 8);
        }
        const XFlashProgress& end = reports.back();
        QCOMPARE(end.step, XFlashProgress::Step::Finished);
        QCOMPARE(end.total, 257);
        QCOMPARE(end.acknowledged, misplaced < 0 ? 257 : 256);
        QCOMPARE(end.complete(), misplaced < 0);
        QCOMPARE(end.storedIndex, kTableSize - 8);
        if (misplaced >= 0)
            QCOMPARE(reports[size_t(1 + misplaced)].storedIndex, (misplaced - 1) * 8);
    }

    // A table file is read and checked whole, as the table of the sensor's
    // hardware type, before anything is sent; a refused file sends nothing.
    void tableFileCheckedBeforeSending_data() {
        QTest::addColumn<int>("hwtype");
        QTest::addColumn<QByteArray>("text"); // null: no such file
        QTest::addColumn<CommandResult>("result");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("requests");
        const auto table = [](int size) {
            QByteArray text;
            for (int i = 0; i < size; ++i)
                text += QByteArray::number(i % 2 == 0 ? 0 : -32767) + '\n';
            return text;
        };
        const QByteArray whole = table(kTableSize);
        const QString written = "X-FLASH Data successfully written!";
        QTest::newRow("a whole table")
            << 80 << whole << CommandResult::Accepted << written << 1 + kTableSize / 8;
        QTest::newRow("hardware type 400: 1024 words")
            << 400 << table(1024) << CommandResult::Accepted << written << 1 + 1024 / 8;
        QTest::newRow("2048 words for hardware type 400")
            << 400 << whole << CommandResult::FileError
            << "Linearisation file refused: more than 1024 values!" << 0;
        QTest::newRow("one value short")
            << 80 << whole.left(whole.lastIndexOf('\n', -2) + 1) << CommandResult::FileError
            << "Linearisation file refused: fewer than 2048 values!" << 0;
        QTest::newRow("not a number")
            << 80 << "x\n" + whole << CommandResult::FileError
            << "Linearisation file refused: line 1 holds no whole number!" << 0;
        QTest::newRow("no such file") << 80 << QByteArray() << CommandResult::FileError
                                      << "Linearisation file cannot be read!" << 0;
    }
    void tableFileCheckedBeforeSending() {
        QFETCH(int, hwtype);
        QFETCH(QByteArray, text);
        QFETCH(CommandResult, result);
        QFETCH(QString, shown);
        QFETCH(int, requests);
        const QString path = dir.filePath(QString(QTest::currentDataTag()) + ".dat");
        if (!text.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        session->geometry.hwtype = uint16_t(hwtype);
        QSignalSpy status(session.get(), &Session::statusShown);
        QCOMPARE(writeLinTableFile(*session, path), result);
        QCOMPARE(int(sim->requests().size()), requests);
        QCOMPARE(shownTexts(status).last(), shown);
        if (result != CommandResult::Accepted) return;
        QCOMPARE(sim->model().xflash[2][0], uint16_t(0x7FFF)); // (v + 32767) mod 2^16
        QCOMPARE(sim->model().xflash[2][1], uint16_t(0));
    }

    // While a VIDEO holds the line, neither the save nor the X-FLASH write
    // sends anything.
    void busyLineSendsNothing() {
        session->PushVIDEO();
        const std::vector<uint16_t> table = flashTable();
        QCOMPARE(writeLinTable(*session, table), CommandResult::Busy);
        QCOMPARE(saveVideoThreshold(*session, kPercent, RAM), CommandResult::Busy);
        session->requestStop();
        QVERIFY(untilIdle(*session));
        QCOMPARE(sequence(sim->requests()), QStringList{"8/0"} + kReadBack);
    }
};

QTEST_GUILESS_MAIN(TstSensorCommands)
#include "tst_sensorcommands.moc"
