// SPDX-License-Identifier: GPL-3.0-or-later
// The serial access hint: it speaks only when every serial terminal is closed
// to the user, names the devices, and advises joining only a serial group;
// at start-up it speaks only of the port in use.
#include "app/connhint.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "platform/serialaccess.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;

// What work() returns when run as the user nobody, in a child process: the
// checks of access then meet a user who is not root.
QString asNobody(const std::function<QString()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0) return QStringLiteral("(no pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray said = "(still root)";
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
            said = work().toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray said;
    char bytes[512];
    for (ssize_t n; (n = ::read(pipe[0], bytes, sizeof bytes)) > 0;)
        said.append(bytes, n);
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(said);
}

// The first of the system's serial ports that the user nobody may not open.
QString systemPortClosedToNobody() {
    for (const QString& device : systemSerialPorts()) {
        struct stat info {};
        if (stat(QFile::encodeName(device).constData(), &info) == 0 && info.st_uid != kNobody &&
            (info.st_mode & S_IRWXO) != S_IRWXO)
            return device;
    }
    return {};
}
} // namespace

using Devices = QList<SerialDeviceAccess>;

class TstSerialAccess : public QObject {
    Q_OBJECT

  private slots:
    void hint_data() {
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QString>("neverSays");
        const SerialDeviceAccess closedS0{"/dev/ttyS0", "dialout", false};
        const SerialDeviceAccess closedUsb0{"/dev/ttyUSB0", "dialout", false};
        const SerialDeviceAccess openPty{"/dev/pts/3", "tty", true};
        QTest::newRow("no serial device") << Devices{} << QStringList{} << "";
        QTest::newRow("one device may be opened")
            << Devices{closedS0, openPty, closedUsb0} << QStringList{} << "";
        QTest::newRow("all closed, group dialout")
            << Devices{closedS0, closedUsb0}
            << QStringList{"/dev/ttyS0, /dev/ttyUSB0", "\"dialout\"", "sudo adduser alice dialout",
                           "log out and log in again"}
            << "administrator";
        QTest::newRow("all closed, group uucp")
            << Devices{{"/dev/ttyS0", "uucp", false}}
            << QStringList{"\"uucp\"", "sudo adduser alice uucp"} << "administrator";
        QTest::newRow("serial group of a later device")
            << Devices{{"/dev/ttyS0", "tty", false}, closedUsb0}
            << QStringList{"/dev/ttyS0, /dev/ttyUSB0", "sudo adduser alice dialout"}
            << "administrator";
        for (const char* group : {"root", "tty", "disk", "sudo", "shadow"})
            QTest::newRow(qPrintable(QStringLiteral("closed, group %1").arg(group)))
                << Devices{{"/dev/ttyS0", group, false}}
                << QStringList{"/dev/ttyS0", "Ask the administrator"} << "adduser";
        // A com<n> entry that leads to a file or another device is no serial
        // port: it neither speaks for nor silences the advice.
        const SerialDeviceAccess shadow{"/etc/shadow", "shadow", false, false};
        const SerialDeviceAccess disk{"/dev/sda", "disk", false, false};
        const SerialDeviceAccess null{"/dev/null", "root", true, false};
        QTest::newRow("only non-terminals") << Devices{shadow, disk} << QStringList{} << "";
        QTest::newRow("a non-terminal beside a closed port")
            << Devices{shadow, closedS0}
            << QStringList{"(/dev/ttyS0)", "sudo adduser alice dialout"} << "shadow";
        QTest::newRow("an openable non-terminal does not silence it")
            << Devices{null, closedS0} << QStringList{"(/dev/ttyS0)", "dialout"} << "/dev/null";
    }
    void hint() {
        QFETCH(Devices, devices);
        QFETCH(QStringList, says);
        QFETCH(QString, neverSays);
        const QString hint = serialAccessHint(devices, QStringLiteral("alice"));
        QCOMPARE(hint.isEmpty(), says.isEmpty());
        for (const QString& words : says)
            QVERIFY2(hint.contains(words), qPrintable(hint));
        if (!neverSays.isEmpty()) QVERIFY2(!hint.contains(neverSays), qPrintable(hint));
    }

    // The start-up's notice, for a user outside the serial ports' group while
    // one system port is closed to them: nothing while the console holds the
    // port in use (a pseudo-terminal of the user's own, which the console's
    // exclusive use keeps others from opening); when the port in use does not
    // open, its device alone.
    void startupHintSpeaksOfThePortInUse_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected to a pseudo-terminal") << true;
        QTest::newRow("the port in use closed to the user") << false;
    }
    void startupHintSpeaksOfThePortInUse() {
        QFETCH(bool, connected);
        if (::getuid() != 0) QSKIP("only root can work as another user");
        const QString closedPort = systemPortClosedToNobody();
        if (closedPort.isEmpty()) QSKIP("no serial port of the system is closed to nobody");
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        setProjectDir(dir.path());
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const QString pty = QString::fromLatin1(ptsname(master));
        QVERIFY(::chown(ptsname(master), kNobody, kNobody) == 0);
        QVERIFY(QFile::link(connected ? pty : closedPort, dir.filePath("com1")));
        if (connected) QCOMPARE(OpenComConfig(1, {}, 19200, 0, 8, 1, 4096, 4096), 0);

        const QString hint = asNobody([connected] {
            const int opened = connected ? 0 : OpenComConfig(1, {}, 19200, 0, 8, 1, 4096, 4096);
            return QStringLiteral("%1|%2").arg(opened).arg(startupAccessHint(1, opened));
        });
        CloseCom(1);
        ::close(master);
        if (connected)
            QCOMPARE(hint, QStringLiteral("0|"));
        else
            QVERIFY2(hint.startsWith("-7|") && hint.contains("(" + closedPort + ")"),
                     qPrintable(hint));
    }

    void deviceAccessReadsOwnerGroup() {
        QTemporaryFile file;
        QVERIFY(file.open());
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(file.fileName()).constData(), &info), 0);
        const SerialDeviceAccess access = serialDeviceAccess(file.fileName());
        QCOMPARE(access.group, QString::fromLocal8Bit(getgrgid(info.st_gid)->gr_name));
        QVERIFY(access.mayOpen);
        QVERIFY(!access.terminal);
    }

    void onlyTerminalsCount() {
        QVERIFY(!serialDeviceAccess(QStringLiteral("/dev/null")).terminal);
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        const bool ready = grantpt(master) == 0 && unlockpt(master) == 0;
        const QString pty = QString::fromLatin1(ptsname(master));
        const SerialDeviceAccess access = serialDeviceAccess(pty);
        close(master);
        QVERIFY(ready);
        QVERIFY(access.terminal);
    }

    void missingDeviceMayNotBeOpened() {
        const SerialDeviceAccess access = serialDeviceAccess(QStringLiteral("/dev/no-such-tty"));
        QVERIFY(!access.mayOpen);
        QVERIFY(access.group.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSerialAccess)
#include "tst_serialaccess.moc"
