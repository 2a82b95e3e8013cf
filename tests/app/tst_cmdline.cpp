// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the console and the simulator: help and version print
// and end with 0, even without a display; anything unknown ends with 2 and
// says what was wrong.
#include <QProcess>
#include <QTest>

// Runs the two built programs as child processes, one per data row, and checks how they end and
// what they print. A row names the program, its arguments, whether the child's environment may
// offer a display, the exit code and a piece of the expected output. The expected exit code also
// selects the stream that is searched: standard output for 0, standard error otherwise.
class TstCmdline : public QObject {
    Q_OBJECT

  private slots:
    void commandLines_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withoutDisplay");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // The three macros come from the build and must be string literals, as QStringLiteral
        // accepts nothing else.
        const QString console = QStringLiteral(VA_CONSOLE_PATH);
        const QString sim = QStringLiteral(VA_SIM_PATH);
        const QString version = QStringLiteral(VA_VERSION);
        QTest::newRow("console --version") << console << QStringList{"--version"} << true << 0
                                           << "orvan-va-zaror " + version + "\n";
        QTest::newRow("console -h") << console << QStringList{"-h"} << true << 0 << "--version";
        QTest::newRow("console --help-all")
            << console << QStringList{"--help-all"} << true << 0 << "-platform";
        QTest::newRow("console unknown option") << console << QStringList{"--port", "1"} << false
                                                << 2 << "orvan-va-zaror: Unknown option 'port'.";
        QTest::newRow("console argument") << console << QStringList{"com1"} << false << 2
                                          << "orvan-va-zaror: Unexpected argument 'com1'.";
        QTest::newRow("sim --version")
            << sim << QStringList{"--version"} << true << 0 << "orvan-qm-sim " + version + "\n";
        QTest::newRow("sim --help") << sim << QStringList{"--help"} << true << 0 << "--line-time";
        QTest::newRow("sim --help-all")
            << sim << QStringList{"--help-all"} << true << 0 << "--line-time";
        QTest::newRow("sim unknown option") << sim << QStringList{"--lien-time"} << true << 2
                                            << "orvan-qm-sim: Unknown option 'lien-time'.";
        // The option --port takes the 1 as its value, so the 2 is the first argument left over and
        // the one the message must name.
        QTest::newRow("sim argument") << sim << QStringList{"--port", "1", "2"} << true << 2
                                      << "orvan-qm-sim: Unexpected argument '2'.";
    }
    void commandLines() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, withoutDisplay);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withoutDisplay) {
            // With all three gone, the child has neither a display to connect to nor a platform
            // plugin chosen for it through the environment.
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        } else {
            // The offscreen plugin lets a GUI program start on a machine without a screen.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // Also fails when the program could not be started at all, for instance because of a wrong
        // path.
        QVERIFY(process.waitForFinished(10000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // Checked first, since the exit code means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // A fragment is enough, so a help text may grow without breaking its row. On failure both
        // streams are printed.
        QVERIFY2((exitCode == 0 ? out : err).contains(output), qPrintable(out + err));
    }
};

// The test process itself opens no window and needs no display.
QTEST_GUILESS_MAIN(TstCmdline)
#include "tst_cmdline.moc"
