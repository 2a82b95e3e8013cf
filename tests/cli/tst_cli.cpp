// SPDX-License-Identifier: GPL-3.0-or-later
// orvan-va-cli against the simulated sensor over a pseudo-terminal, run as
// the program it is: what it prints, its exit codes, the bytes the sensor
// received compared with those of the console's own commands (run here on
// the console's panels against the same sensor), the files it writes compared
// with the console's, its end on a Stop, a closed pipe, a hang-up, and the
// port free for the next program however it ended.
#include "answereddialogs.h"
#include "app/shell.h"
#include "core/recordfile.h"
#include "fileutil.h"
#include "link/parameterfile.h"
#include "link/simfixture.h"
#include "params/panelstate.h"
#include "plant/broker.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "recorder/recorder.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace {
struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The serial port's lock file for a device, as the serial library names it
// in the system's lock folder: the path after /dev/, or the whole path,
// with its slashes as underscores.
QStringList lockFiles(const QString& device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name = QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return {QStringLiteral("/var/lock/") + name, QStringLiteral("/run/lock/") + name};
}

// Whether the terminal holds the exclusive use that the serial library
// takes on opening (root opens it all the same, so it is asked for).
int exclusiveUse(const QString& device) {
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -errno;
    int exclusive = -1;
    ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    return exclusive;
}

// Lines 3 to 7 of a record file's header: all but the date and time of the start.
QList<QByteArray> headerAfterStart(const QByteArray& record) {
    return record.split('\n').mid(2, 5);
}
} // namespace

class TstCli : public QObject {
    Q_OBJECT
    SimFixture fx;
    AnsweredDialogs dialogs;

    QString path(const QString& name) const { return fx.dir.filePath(name); }

    // Starts the program on the simulated sensor; extra arguments after the command's.
    void start(QProcess& cli, const QStringList& arguments) {
        cli.start(QStringLiteral(VA_CLI_PATH),
                  arguments + QStringList{QStringLiteral("--device"), fx.sim->linkPath()});
        QVERIFY(cli.waitForStarted());
    }
    // Sleeps in the event loop (the sensor answers from it) until the program ends.
    static Finished finish(QProcess& cli) {
        if (cli.state() != QProcess::NotRunning) {
            QSignalSpy ended(&cli, &QProcess::finished);
            ended.wait(120000);
        }
        return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                cli.readAllStandardOutput(), cli.readAllStandardError()};
    }
    Finished run(const QStringList& arguments) {
        QProcess cli;
        start(cli, arguments);
        return finish(cli);
    }
    // The console's start-up on the same sensor, then act on its panels; the
    // requests the sensor received. The port is closed again for the program.
    QStringList console(const std::function<void()>& act = {}) {
        fx.sim->clearRequests();
        if (sensor().InitRS232(1, 1) == 0) sensor().InitRS232DataExchange();
        if (act) act();
        const QStringList requests = sequence(fx.sim->requests());
        CloseCom(1);
        fx.sim->clearRequests();
        return requests;
    }
    QStringList requests() const { return sequence(fx.sim->requests()); }
    static void click(QAbstractButton* button) { button->click(); }
    // The transfer target toggles switch off when clicked again; one left
    // on by an earlier test is switched off first.
    static void choose(QAbstractButton* target) {
        if (target->isChecked()) target->click();
        target->click();
    }

  private slots:
    void init() {
        fx.start();
        dialogs = AnsweredDialogs{};
        setPopupSeam(&dialogs);
        programPaths().proj_dir = fx.dir.path();
    }
    void cleanup() {
        setPopupSeam(nullptr);
        fx.stop();
    }

    // identify: the console's start-up and nothing else; the sensor as the
    // start-up found it, in words and as a JSON line.
    void identifyRunsTheConsolesStartUp() {
        const QStringList startUp = console();
        const Finished text = run({QStringLiteral("identify")});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(requests(), startUp);
        QVERIFY2(text.out.contains("model: ORVAN-QM-") && text.out.contains("pixels: 4096"),
                 text.out);
        fx.sim->clearRequests();
        const Finished json =
            run({QStringLiteral("identify"), QStringLiteral("--format"), QStringLiteral("jsonl")});
        const QJsonObject fields = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(fields.value(QStringLiteral("firmware")).toString(), QStringLiteral("3.10"));
        QVERIFY(fields.value(QStringLiteral("identity")).toString().startsWith("ORVAN-QM"));
    }

    // get: the console's Get from the sensor, and the parameter file its
    // Send to a file writes, byte for byte.
    void getWritesTheConsolesParameterFile() {
        fx.sim->model().ram[0][Power] = 611;
        dialogs.path = path(QStringLiteral("console.ini"));
        const QStringList consoleRequests = console([] {
            choose(forms().main.RBTRam);
            click(forms().main.BTNGet);
            choose(forms().main.RBTFile);
            click(forms().main.BTNSend);
        });
        const Finished got =
            run({QStringLiteral("get"), QStringLiteral("--target"), QStringLiteral("ram"),
                 QStringLiteral("--out"), path(QStringLiteral("cli.ini"))});
        QCOMPARE(got.exitCode, 0);
        QCOMPARE(requests(), consoleRequests);
        QCOMPARE(readAll(path(QStringLiteral("cli.ini"))),
                 readAll(path(QStringLiteral("console.ini"))));
        QVERIFY(readAll(path(QStringLiteral("cli.ini"))).contains("Power = 611"));
    }

    // set: the console's Get from a file and its Send, then the Get that
    // checks; a word the sensor holds otherwise is named, exit 8.
    void setSendsAsTheConsoleAndReadsBack() {
        ParameterBlock block = defaultParameters();
        block.para0[Power] = 733;
        block.para1[VideoThdFix] = 66;
        const QString file = path(QStringLiteral("set.ini"));
        QCOMPARE(SendParaToFileI(block, file), 0);
        dialogs.path = file;
        QStringList expected = console([] {
            choose(forms().main.RBTFile);
            click(forms().main.BTNGet);
            choose(forms().main.RBTEeprom);
            click(forms().main.BTNSend);
        });
        expected << QStringLiteral("4/0") << QStringLiteral("4/1");
        const QStringList arguments{QStringLiteral("set"), QStringLiteral("--target"),
                                    QStringLiteral("eeprom"), QStringLiteral("--in"), file};
        QCOMPARE(run(arguments).exitCode, 0);
        QCOMPARE(requests(), expected);
        QCOMPARE(fx.sim->model().eeprom[0][Power], uint16_t(733));

        // The sensor changes a word of set 1 just before it sends the set back.
        fx.sim->clearRequests();
        connect(fx.sim.get(), &SensorSim::requestReceived, this, [this](const QByteArray& r) {
            if (requestWord(r, 2) == CmdReadEeprom && requestWord(r, 4) == 1)
                fx.sim->model().eeprom[1][VideoThdFix] = 77;
        });
        const Finished refused = run(arguments);
        QCOMPARE(refused.exitCode, 8);
        QVERIFY2(refused.err.contains("Video-Thd-Fix: sent 66, the sensor holds 77"), refused.err);
    }

    // record, mode 0: the console's recorder requests and its record file.
    void recordWritesTheConsolesRecordFile() {
        programPaths().rec_fname = path(QStringLiteral("console.dat"));
        const QStringList consoleRequests = console([] {
            setValue(forms().recorder.DROPrs232mode, 0);
            setValue(forms().recorder.NUMsample, 5);
            setValue(forms().recorder.NUMinctime, 0.0);
            click(forms().recorder.CBTNStartRecord);
            sleepUntil([] { return !recorder().recording; }, Timer() + 60);
        });
        const Finished recorded =
            run({QStringLiteral("record"), QStringLiteral("--samples"), QStringLiteral("5"),
                 QStringLiteral("--increment"), QStringLiteral("0"), QStringLiteral("--out"),
                 path(QStringLiteral("cli.dat"))});
        QCOMPARE(recorded.exitCode, 0);
        QCOMPARE(requests(), consoleRequests);
        const QByteArray file = readAll(path(QStringLiteral("cli.dat")));
        QCOMPARE(file.count("\r\n"), 7 + 5);
        // The sensor's object moves between the two recordings: the rows differ.
        QCOMPARE(headerAfterStart(file),
                 headerAfterStart(readAll(path(QStringLiteral("console.dat")))));
    }

    // monitor: every sample in order, numbered from 1, as CSV; on the line
    // the console's start-up and RUN, whose request for the next frame is
    // already out when a frame is printed.
    void monitorPrintsEverySample() {
        const QStringList startUp = console();
        const Finished monitored =
            run({QStringLiteral("monitor"), QStringLiteral("--count"), QStringLiteral("20"),
                 QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(monitored.exitCode, 0);
        const QList<QByteArray> lines = monitored.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 21);
        QVERIFY(lines.first().startsWith("seq,time_s,value_px"));
        for (int i = 1; i <= 20; ++i)
            QVERIFY2(lines[i].startsWith(QByteArray::number(i) + ','), lines[i]);
        // The request for a 21st frame may still wait in the line when the
        // program has ended.
        QStringList expected = startUp;
        for (int i = 0; i < 20; ++i)
            expected << QStringLiteral("8/0");
        QTRY_COMPARE(requests().mid(0, expected.size()), expected);
        QVERIFY(requests().size() <= expected.size() + 1);
    }

    // Each format's sample line: seq, time_s with six decimals, then
    // value_px, value_um, left_px, right_px and edges as integers.
    void monitorLineFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << "text";
        QTest::newRow("csv") << "csv";
        QTest::newRow("jsonl") << "jsonl";
    }

    void monitorLineFormats() {
        QFETCH(QString, format);
        const QString columns =
            QStringLiteral("seq time_s value_px value_um left_px right_px edges");
        const Finished monitored = run({"monitor", "--count", "3", "--format", format});
        QCOMPARE(monitored.exitCode, 0);
        QStringList lines = QString::fromLatin1(monitored.out).split('\n');
        QCOMPARE(lines.takeLast(), QString()); // the last line ends too
        if (format == "csv") QCOMPARE(lines.takeFirst(), QString(columns).replace(' ', ','));
        QCOMPARE(lines.size(), 3);
        const QRegularExpression time(QStringLiteral("^[0-9]+\\.[0-9]{6}$"));
        const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
        for (int i = 0; i < 3; ++i) {
            QString line = lines[i];
            if (format == "jsonl") {
                QStringList keys = columns.split(' ');
                keys.sort();
                QCOMPARE(QJsonDocument::fromJson(line.toLatin1()).object().keys(), keys);
                // The values as written, in the order of the columns.
                line.remove(QRegularExpression(QStringLiteral("[{}]|\"[a-z_]+\":")));
            }
            const QStringList fields = line.split(format == "text" ? ' ' : ',');
            QCOMPARE(fields.size(), 7);
            QCOMPARE(fields[0], QString::number(i + 1));
            QVERIFY2(time.match(fields[1]).hasMatch(), qPrintable(line));
            for (int f = 2; f < 7; ++f)
                QVERIFY2(integer.match(fields[f]).hasMatch(), qPrintable(line));
        }
    }

    void monitorVideoPrintsProfiles() {
        const Finished monitored = run({QStringLiteral("monitor"), QStringLiteral("--video"),
                                        QStringLiteral("--count"), QStringLiteral("2")});
        QCOMPARE(monitored.exitCode, 0);
        const QList<QByteArray> lines = monitored.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        for (const QByteArray& line : lines)
            QCOMPARE(QJsonDocument::fromJson(line).object().value("profile").toArray().size(), 256);
    }

    // Why the link start-up failed, as an exit code.
    void startUpFailures_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("silent sensor") << "silent" << 5;
        QTest::newRow("garbage") << "garbage" << 5;
        QTest::newRow("another series") << "series" << 6;
        QTest::newRow("old firmware") << "firmware" << 7;
        QTest::newRow("no such device") << "nodevice" << 3;
        QTest::newRow("not a serial device") << "regular" << 3;
    }
    void startUpFailures() {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QStringList device;
        if (fault == "silent") fx.sim->setSilent(true);
        if (fault == "garbage") fx.sim->setGarbageReplies(true);
        if (fault == "series")
            fx.sim->setIdentity("ORVAN-QX laser thru-beam sensor firmware V3.10");
        if (fault == "firmware") fx.sim->setFirmwareVersion(300);
        if (fault == "nodevice") device << "--device" << path("no-such-device");
        if (fault == "regular") {
            writeAll(path("plain"), "x");
            device << "--device" << path("plain");
        }
        QProcess cli;
        cli.start(QStringLiteral(VA_CLI_PATH),
                  QStringList{QStringLiteral("identify")} +
                      (device.isEmpty() ? QStringList{"--device", fx.sim->linkPath()} : device));
        const Finished failed = finish(cli);
        QCOMPARE(failed.exitCode, exitCode);
        QVERIFY(failed.out.isEmpty());
        QVERIFY2(failed.err.contains("orvan-va-cli: "), failed.err);
    }

    void badUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"measure"};
        QTest::newRow("unknown option") << QStringList{"identify", "--colour"};
        QTest::newRow("option of another command") << QStringList{"identify", "--samples", "3"};
        QTest::newRow("get without target") << QStringList{"get", "--out", "x.ini"};
        QTest::newRow("bad target") << QStringList{"get", "--target", "flash", "--out", "x.ini"};
        QTest::newRow("too many samples")
            << QStringList{"record", "--samples", "65536", "--increment", "1"};
        QTest::newRow("csv into a file") << QStringList{
            "record", "--samples", "3", "--increment", "1", "--format", "csv", "--out", "x.csv"};
        QTest::newRow("unknown baud rate") << QStringList{"identify", "--baud", "4800"};
        QTest::newRow("port and device") << QStringList{"identify", "--port", "2", "--device", "x"};
        QTest::newRow("stats without a file") << QStringList{"stats"};
        QTest::newRow("threshold out of range")
            << QStringList{"save-threshold", "--percent", "5", "--target", "ram"};
        QTest::newRow("publish without broker") << QStringList{"publish"};
        QTest::newRow("publish to a web address")
            << QStringList{"publish", "--broker", "http://broker:1883"};
        QTest::newRow("password without user")
            << QStringList{"publish", "--broker", "mqtt://b:1883", "--password-file", "pw"};
        QTest::newRow("password on the command line")
            << QStringList{"publish", "--broker", "mqtt://b:1883", "--password", "secret"};
        QTest::newRow("qos 2") << QStringList{"publish", "--broker", "mqtt://b:1883", "--qos", "2"};
        QTest::newRow("certificate without key")
            << QStringList{"publish", "--broker", "mqtts://b:8883", "--cert", "c.pem"};
    }
    // Refused before the sensor is touched: in words with the hint to the
    // help, and with --format jsonl as one JSON line.
    void badUsage() {
        QFETCH(QStringList, arguments);
        QProcess cli;
        cli.start(QStringLiteral(VA_CLI_PATH), arguments);
        const Finished refused = finish(cli);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("orvan-va-cli --help"), refused.err);
        if (!arguments.contains("--format")) {
            cli.start(QStringLiteral(VA_CLI_PATH), arguments + QStringList{"--format=jsonl"});
            const Finished json = finish(cli);
            QCOMPARE(json.exitCode, 2);
            QCOMPARE(json.err.count('\n'), 1);
            const QJsonObject error = QJsonDocument::fromJson(json.err).object();
            QCOMPARE(error.value("exit").toInt(), 2);
            QVERIFY2(!error.value("error").toString().isEmpty(), json.err);
        }
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // publish refuses topics no broker takes before it touches the sensor,
    // and says which part is wrong and why.
    void publishTopicsAreChecked_data() {
        QTest::addColumn<QStringList>("topic");
        QTest::addColumn<QString>("told");
        QTest::newRow("tab in the prefix")
            << QStringList{"--prefix", "plant\tx"}
            << "--prefix must not hold control characters (U+0009 at character 6)";
        QTest::newRow("line break in the prefix")
            << QStringList{"--prefix", "plant\n"} << "--prefix must not hold control characters";
        QTest::newRow("prefix of 70,000 characters")
            << QStringList{"--prefix", QString(70000, QLatin1Char('p'))} << "--prefix is too long";
        QTest::newRow("wildcard prefix")
            << QStringList{"--prefix", "plant/#"} << "--prefix must not hold the wildcards";
        QTest::newRow("empty prefix")
            << QStringList{"--prefix", ""} << "--prefix must not be empty";
        QTest::newRow("wildcard gauge id")
            << QStringList{"--id", "line+3"} << "--id must not hold the wildcards";
    }
    void publishTopicsAreChecked() {
        QFETCH(QStringList, topic);
        QFETCH(QString, told);
        QProcess cli;
        start(cli,
              QStringList{"publish", "--broker", "mqtt://no-such-broker.invalid:1883"} + topic);
        const Finished refused = finish(cli);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(told.toUtf8()), refused.err);
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // A FIFO named as the password file is refused at once: publish ends
    // with a file error instead of waiting in open() with the port held.
    void publishRefusesAPasswordFifo() {
        const QString fifo = path(QStringLiteral("password"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const Finished refused =
            run({"publish", "--broker", "mqtt://no-such-broker.invalid:1883", "--username", "gauge",
                 "--password-file", fifo, "--queue", path(QStringLiteral("queue"))});
        QCOMPARE(refused.exitCode, 9);
        QVERIFY2(refused.err.contains("is not a regular file"), refused.err);
    }

    // An output file that exists is kept unless --force replaces it.
    void existingOutputNeedsForce() {
        const QString file = path(QStringLiteral("kept.ini"));
        writeAll(file, "mine");
        const QStringList arguments{"get", "--target", "ram", "--out", file};
        QCOMPARE(run(arguments).exitCode, 9);
        QCOMPARE(readAll(file), QByteArray("mine"));
        QCOMPARE(run(arguments + QStringList{"--force"}).exitCode, 0);
        QVERIFY(readAll(file).startsWith("[PARA0]"));
    }

    // SIGTERM and SIGINT act as the recorder's Stop, dummy frame included;
    // every row so far stays in the file. A monitor ends the same way.
    void interruptionsStopCleanly_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("signal");
        QTest::newRow("record, SIGTERM") << "record" << SIGTERM;
        QTest::newRow("record, SIGINT") << "record" << SIGINT;
        QTest::newRow("monitor, SIGINT") << "monitor" << SIGINT;
    }
    void interruptionsStopCleanly() {
        QFETCH(QString, command);
        QFETCH(int, signal);
        const QString file = path(QStringLiteral("stopped.dat"));
        QProcess cli;
        start(cli, command == "record" ? QStringList{"record", "--samples", "65535", "--increment",
                                                     "0.01", "--out", file, "--force"}
                                       : QStringList{"monitor"});
        QVERIFY(QTest::qWaitFor(
            [this] { return requests().count("18/0") + requests().count("8/0") >= 10; }, 30000));
        ::kill(cli.processId(), signal);
        const Finished stopped = finish(cli);
        QCOMPARE(stopped.exitCode, 0);
        if (command == "record") {
            QCOMPARE(requests().last(), QStringLiteral("0/0"));
            QVERIFY2(stopped.err.contains("recording stopped"), stopped.err);
            const int rows = int(readAll(file).count("\r\n")) - 7;
            QVERIFY(rows >= 9 && rows <= requests().count("18/0"));
        }
    }

    // A reader that goes away ends the recording as a Stop does: a clean
    // end, the dummy frame sent.
    void closedPipeEndsCleanly() {
        QProcess shell;
        shell.start(QStringLiteral("bash"),
                    {"-c", "\"$0\" \"$@\" | head -c 300 >/dev/null; echo \"exit ${PIPESTATUS[0]}\"",
                     QStringLiteral(VA_CLI_PATH), "record", "--samples", "65535", "--increment",
                     "0.001", "--format", "csv", "--device", fx.sim->linkPath()});
        const Finished ended = finish(shell);
        QCOMPARE(ended.out.trimmed(), QByteArray("exit 0"));
        QVERIFY2(ended.err.contains("recording stopped"), ended.err);
        QCOMPARE(requests().last(), QStringLiteral("0/0"));
    }

    // A line that hangs up mid-record: the rows so far kept, exit 5.
    void hangUpKeepsTheRows() {
        const QString file = path(QStringLiteral("hung.dat"));
        QProcess cli;
        start(cli, {"record", "--samples", "65535", "--increment", "0.01", "--out", file});
        QVERIFY(QTest::qWaitFor([this] { return requests().count("18/0") >= 10; }, 30000));
        fx.sim->hangUp();
        const Finished ended = finish(cli);
        QCOMPARE(ended.exitCode, 5);
        QVERIFY2(ended.err.contains("kept"), ended.err);
        QVERIFY(readAll(file).count("\r\n") >= 7 + 9);
    }

    // However the program ends, the port is free at once: no lock file left,
    // the line no longer held for exclusive use. A command that takes no
    // signal ends by it, port released. `end` is the signal sent once the
    // sensor has taken `after` requests `ofKind` (any kind when empty);
    // `ended` is the exit status, or the signal's number made negative.
    void portIsFreeAfterEveryEnd_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("ofKind");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("ended");
        const QStringList identify{"identify"};
        QTest::newRow("exit 0") << identify << false << 0 << "" << 0 << 0;
        QTest::newRow("exit 2") << QStringList{"identify", "--baud", "4800"} << false << 0 << ""
                                << 0 << 2;
        QTest::newRow("exit 5, silent sensor") << identify << true << 0 << "" << 0 << 5;
        QTest::newRow("SIGINT, monitor")
            << QStringList{"monitor"} << false << SIGINT << "8/0" << 5 << 0;
        QTest::newRow("SIGTERM, record")
            << QStringList{"record", "--samples", "65535", "--increment",
                           "0.01",   "--force",   "--out", "released.dat"}
            << false << SIGTERM << "18/0" << 5 << 0;
        QTest::newRow("SIGTERM, publish")
            << QStringList{"publish"} << false << SIGTERM << "8/0" << 5 << 0;
        QTest::newRow("SIGTERM in the start-up")
            << identify << true << SIGTERM << "" << 1 << -SIGTERM;
        QTest::newRow("SIGINT in the start-up") << identify << true << SIGINT << "" << 1 << -SIGINT;
        QTest::newRow("closed pipe")
            << QStringList{"monitor", "--format", "csv"} << false << 0 << "" << 0 << 0;
    }
    void portIsFreeAfterEveryEnd() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, silent);
        QFETCH(int, end);
        QFETCH(QString, ofKind);
        QFETCH(int, after);
        QFETCH(int, ended);
        const QString device = QFileInfo(fx.sim->linkPath()).canonicalFilePath();
        const QStringList locks = lockFiles(device) + lockFiles(fx.sim->linkPath());
        for (const QString& lock : locks) // left by an earlier row on the same link
            QFile::remove(lock);
        fx.sim->setSilent(silent);
        Broker broker;
        if (arguments.first() == "publish") {
            QVERIFY(broker.start());
            arguments << "--broker" << QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port)
                      << "--queue" << path("queue");
        }
        if (arguments.contains("released.dat")) arguments.last() = path("released.dat");
        QProcess cli;
        if (QTest::currentDataTag() == QByteArray("closed pipe")) {
            cli.start("bash", QStringList{"-c",
                                          "\"$0\" \"$@\" | head -c 300 >/dev/null; "
                                          "exit ${PIPESTATUS[0]}",
                                          QStringLiteral(VA_CLI_PATH)} +
                                  arguments + QStringList{"--device", fx.sim->linkPath()});
        } else {
            start(cli, arguments);
        }
        if (end != 0) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return (ofKind.isEmpty() ? requests().size() : requests().count(ofKind)) >=
                           after;
                },
                30000));
            ::kill(cli.processId(), end);
        }
        const Finished finished = finish(cli);
        // A process ended by a signal has the signal's number as its code.
        const bool exited = cli.exitStatus() == QProcess::NormalExit;
        QVERIFY2((exited ? cli.exitCode() : -cli.exitCode()) == ended, finished.err);
        for (const QString& lock : locks)
            QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock));
        QCOMPARE(exclusiveUse(device), 0);
    }

    // stats: the figures of a record file against a band in micrometres; a
    // bad row is left out and named, exit 9.
    void statsOfARecordFile_data() {
        QTest::addColumn<QByteArray>("extraRow");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("whole file") << QByteArray() << 0;
        QTest::newRow("a bad row") << QByteArray("12\tx\r\n") << 9;
    }
    void statsOfARecordFile() {
        QFETCH(QByteArray, extraRow);
        QFETCH(int, exitCode);
        QByteArray text = recordHeader({QDateTime::currentDateTime(), 1.0, 4, 0, 1024, 32767});
        for (const uint16_t value : {10, 12, 11, 13})
            text += recordRow({value, 0, value, 2, value});
        const QString file = path(QStringLiteral("stats.dat"));
        writeAll(file, text + extraRow);
        QProcess cli;
        cli.start(QStringLiteral(VA_CLI_PATH),
                  {"stats", file, "--lower", "5", "--upper", "17", "--format", "jsonl"});
        const Finished done = finish(cli);
        QCOMPARE(done.exitCode, exitCode);
        // Mean 11.5, s = sqrt(5/3), moving ranges 2, 1, 2 over d2 = 1.128:
        // in JSON to the last bit, not rounded as the text is.
        const QJsonObject um = QJsonDocument::fromJson(done.out.split('\n').first()).object();
        const double s = std::sqrt(5.0 / 3.0);
        const double within = 5.0 / 3.0 / 1.128;
        const struct {
            const char* name;
            double value;
        } figures[] = {{"count", 4},
                       {"mean", 11.5},
                       {"s", s},
                       {"s_within", within},
                       {"pp", 12.0 / (6 * s)},
                       {"ppk", 5.5 / (3 * s)},
                       {"cp", 12.0 / (6 * within)},
                       {"cpk", 5.5 / (3 * within)}};
        for (const auto& f : figures) {
            const double shown = um.value(f.name).toDouble();
            QVERIFY2(qAbs(shown - f.value) <= 1e-14 * f.value,
                     qPrintable(QStringLiteral("%1 %2, not %3")
                                    .arg(f.name)
                                    .arg(shown, 0, 'g', 17)
                                    .arg(f.value, 0, 'g', 17)));
        }
        QCOMPARE(done.err.contains(":12:"), exitCode != 0);
    }

    // stats reads only a regular file, and does not wait for a writer.
    void statsRefusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO without a writer") << "fifo";
        QTest::newRow("folder") << "folder";
    }
    void statsRefusesWhatIsNoFile() {
        QFETCH(QString, kind);
        const QString file = path(kind + ".dat");
        if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        if (kind == "folder") QVERIFY(QDir(fx.dir.path()).mkdir(kind + ".dat"));
        QProcess cli;
        cli.start(QStringLiteral(VA_CLI_PATH), {"stats", file});
        const Finished refused = finish(cli);
        QCOMPARE(refused.exitCode, 9);
        QVERIFY2(refused.err.contains("not a regular file"), refused.err);
    }

    // flash: a malformed table is refused before anything is sent; a good one
    // lands in the X-FLASH word for word.
    void flashWritesOnlyAWholeTable() {
        const QString table = path(QStringLiteral("XF-LINEAR.DAT"));
        writeAll(table, "1\n2\nthree\n");
        const QStringList startUp = console();
        const Finished refused = run({"flash", "--table", table});
        QCOMPARE(refused.exitCode, 9);
        QCOMPARE(requests(), startUp);
        QByteArray values;
        for (int i = 0; i < 2048; ++i)
            values += QByteArray::number(i - 1024) + "\r\n";
        writeAll(table, values);
        fx.sim->clearRequests();
        QCOMPARE(run({"flash", "--table", table}).exitCode, 0);
        QCOMPARE(requests().filter(QRegularExpression("^102/")).size(), 256);
        QCOMPARE(requests().count("101/0"), 1);
        QCOMPARE(fx.sim->model().xflash[2][0], uint16_t(-1024 + 32767));
        QCOMPARE(fx.sim->model().xflash[9][255], uint16_t(1023 + 32767));
    }
};

QTEST_MAIN(TstCli)
#include "tst_cli.moc"
