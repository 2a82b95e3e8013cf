// SPDX-License-Identifier: GPL-3.0-or-later
// The real program against the simulated sensor: it starts, opens its port,
// and on a termination signal or a closed window writes its settings and
// ends with 0. Also shows the console in-process and saves a screenshot.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "sensorsim.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>

#include <sys/stat.h>

class TstSmoke : public QObject {
    Q_OBJECT

    // The program's directory is the executable's own folder: run a copy in
    // a folder of the test's, with the simulator bound there as com1.
    static QString installCopy(const QTemporaryDir& dir) {
        const QString exe = dir.filePath("orvan-va-zaror");
        if (!QFile::copy(QStringLiteral(VA_CONSOLE_PATH), exe)) return {};
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        return exe;
    }

  private slots:
    // The signal comes once the sensor has seen the request given: the last
    // one of the start-up, or the echo that a silent sensor leaves unanswered.
    void terminationSignalsShutDownCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("silentSensor");
        QTest::addColumn<QByteArray>("seen"); // command and argument words
        const QByteArray lastSet("\x00\x02\x00\x01", 4), echo("\x00\x05\x00\x00", 4);
        QTest::newRow("SIGTERM") << SIGTERM << false << lastSet;
        QTest::newRow("SIGINT") << SIGINT << false << lastSet;
        QTest::newRow("SIGHUP") << SIGHUP << false << lastSet;
        // The link start-up is still waiting for the echo when the signal comes.
        QTest::newRow("SIGTERM during the start-up") << SIGTERM << true << echo;
    }
    void terminationSignalsShutDownCleanly() {
        QFETCH(int, signal);
        QFETCH(bool, silentSensor);
        QFETCH(QByteArray, seen);
        QTemporaryDir dir;
        const QString exe = installCopy(dir);
        QVERIFY(!exe.isEmpty());
        SensorSim sim;
        QVERIFY(sim.start());
        QVERIFY(sim.bind(dir.path(), 1));
        sim.setSilent(silentSensor);
        QProcess console;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        console.setProcessEnvironment(env);
        console.start(exe);
        QVERIFY(console.waitForStarted());
        auto sensorSaw = [&] {
            for (const QByteArray& r : sim.requests())
                if (r.mid(2, 4) == seen) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sensorSaw(), 10000);
        ::kill(console.processId(), signal);
        QSignalSpy finished(&console, &QProcess::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(console.exitCode(), 0);
        QFile ini(dir.filePath("VA-Zaror.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.startsWith("[CONNECTION]\r\nCOM Port = 1\r\n"));
        QVERIFY(text.contains("[PARA1]\r\n"));
    }

    // A copy in a folder anyone may write: another user's com1 there is not
    // the sensor; the console takes its files from the per-user data folder.
    void sharedFolderIsPassedOver() {
        QTemporaryDir shared, home;
        const QString exe = installCopy(shared);
        QVERIFY(!exe.isEmpty());
        QCOMPARE(chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
        const QString data = home.filePath("ORVAN/orvan-va-zaror");
        QVERIFY(QDir().mkpath(data));
        SensorSim planted, own;
        QVERIFY(planted.start() && planted.bind(shared.path(), 1));
        QVERIFY(own.start() && own.bind(data, 1));
        QProcess console;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", home.path());
        console.setProcessEnvironment(env);
        console.start(exe);
        QVERIFY(console.waitForStarted());
        const QByteArray lastSet("\x00\x02\x00\x01", 4);
        auto identified = [&] {
            for (const QByteArray& r : own.requests())
                if (r.mid(2, 4) == lastSet) return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(identified(), 10000);
        ::kill(console.processId(), SIGTERM);
        QVERIFY(console.waitForFinished(10000));
        QVERIFY(planted.requests().isEmpty());
        QVERIFY(QFile::exists(QDir(data).filePath("VA-Zaror.ini")));
        QVERIFY(!QFile::exists(shared.filePath("VA-Zaror.ini")));
    }

    void showsThePanelsAndSavesAScreenshot() {
        QTemporaryDir dir;
        setProjectDir(dir.path());
        SensorSim sim;
        QVERIFY(sim.start());
        QVERIFY(sim.bind(dir.path(), 1));
        QVERIFY(LoadPanels());
        InitVars();
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        QCOMPARE(sensor().InitRS232DataExchange(), 1);
        InitGUI();
        showPanels();
        QVERIFY(forms().mainPanel->isVisible() && forms().para1Panel->isVisible() &&
                !forms().connectionPanel->isVisible());
        QCOMPARE(forms().mainPanel->focusWidget(), forms().main.BTNStop);
        QCOMPARE(forms().main.STATUSLINE->text(), sensor().identity);
        QVERIFY(forms().mainPanel->grab().save("console-screenshot.png"));
        CloseCom(1);
        DiscardPanels();
    }
};

QTEST_MAIN(TstSmoke)
#include "tst_smoke.moc"
