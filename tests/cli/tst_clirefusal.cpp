// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program's commands on a session whose line VIDEO holds:
// each is refused with the busy exit code and the session's reason, the
// sensor receives nothing of it, and an output file is neither replaced nor
// read.
#include "cli/commands.h"
#include "link/modes.h"
#include "link/requests.h"
#include "link/session.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "sensorsim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Maps the command word of a data row to its handler and returns the handler's exit code. Whatever
// matches no name above falls through to flashTable; "flash" gets there that way, and so would a
// misspelled row.
ExitCode runCommand(Session& session, const CliOptions& options, Output& out) {
    const QString& c = options.command;
    if (c == QLatin1String("get")) return getParameters(session, options, out);
    if (c == QLatin1String("set")) return setParameters(session, options, out);
    if (c == QLatin1String("monitor")) return monitor(session, options, out);
    if (c == QLatin1String("record")) return record(session, options, out);
    if (c == QLatin1String("reset")) return resetExtremes(session, out);
    if (c == QLatin1String("teach")) return teach(session, out);
    if (c == QLatin1String("save-threshold")) return saveThreshold(session, options, out);
    return flashTable(session, options, out);
}
} // namespace

// Each data row runs between its own init and cleanup and so gets a fresh simulator with an empty
// request log. The directory belongs to the object and is shared by all rows.
class TstCliRefusal : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;

  private slots:
    // Port 1 bound here is the port that the test opens with InitRS232 and that cleanup closes;
    // the three numbers must agree.
    void init() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error) && sim->bind(dir.path(), 1, &error), qPrintable(error));
    }
    // The port is closed first, while the simulator behind it still exists.
    void cleanup() {
        CloseCom(1);
        sim.reset();
    }

    // The row name doubles as the command word, except for monitor, which runs once with the video
    // option and once without.
    void refusedWhileVideoHoldsTheLine_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("video");
        for (const char* command :
             {"get", "set", "record", "reset", "teach", "save-threshold", "flash"})
            QTest::newRow(command) << QString(command) << false;
        QTest::newRow("monitor") << "monitor" << false;
        QTest::newRow("monitor --video") << "monitor" << true;
    }
    void refusedWhileVideoHoldsTheLine() {
        QFETCH(QString, command);
        QFETCH(bool, video);
        // Written anew for every row, since the directory outlives them. The inner scope closes
        // the file, so its content is on disk before the command runs.
        const QString file = dir.filePath("existing");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept\n");
        }
        // One set of options serves all commands, whichever fields each of them reads.
        CliOptions options;
        options.command = command;
        options.video = video;
        options.file = file;
        options.force = true; // replacing the file would be allowed
        options.target = RAM;
        options.count = 5;
        options.samples = 5;
        options.increment = 0.02;
        options.percent = 50;
        Output out(Format::Text);
        Session session;
        QCOMPARE(session.InitRS232(1, 1), 0);
        // VIDEO must hold the line before the command runs, or there would be nothing to refuse
        // it.
        QCOMPARE(session.PushVIDEO(), CommandResult::Accepted);

        QCOMPARE(runCommand(session, options, out), ExitBusy);
        QCOMPARE(session.status, QString("VIDEO mode holds the line - request refused!"));
        // The refusal must leave the running VIDEO stream alone.
        QCOMPARE(session.activity(), Activity::Video);
        // Wait for the line to fall idle before looking at the log, so that a request sent late
        // would still be found in it.
        session.requestStop();
        QVERIFY(untilIdle(session));
        for (const QByteArray& r : sim->requests())
            QVERIFY2(requestWord(r, 2) == CmdMeasure || requestWord(r, 2) == CmdBlock,
                     qPrintable(sequence(sim->requests()).join(' ')));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept\n"));
    }
};

QTEST_GUILESS_MAIN(TstCliRefusal)
#include "tst_clirefusal.moc"
