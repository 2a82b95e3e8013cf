// SPDX-License-Identifier: GPL-3.0-or-later
// The serial access hint: it speaks only when every serial device is closed
// to the user, names the devices and the group, and never advises joining
// root's group.
#include "platform/serialaccess.h"

#include <QTemporaryFile>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>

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
        QTest::newRow("closed, owned by root's group")
            << Devices{{"/dev/ttyS0", "root", false}}
            << QStringList{"/dev/ttyS0", "Ask the administrator"} << "adduser";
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
    }

    void missingDeviceMayNotBeOpened() {
        const SerialDeviceAccess access = serialDeviceAccess(QStringLiteral("/dev/no-such-tty"));
        QVERIFY(!access.mayOpen);
        QVERIFY(access.group.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSerialAccess)
#include "tst_serialaccess.moc"
