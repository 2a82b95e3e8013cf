// SPDX-License-Identifier: GPL-3.0-or-later
// The serial access hint: it speaks only when every serial terminal is closed
// to the user, names the devices, and advises joining only a serial group.
#include "platform/serialaccess.h"

#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
