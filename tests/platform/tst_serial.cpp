// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings a port is opened with, as the terminal driver holds them.
#include "platform/serial.h"

#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

class TstSerial : public QObject {
    Q_OBJECT
    int master = -1;
    QString device;

  private slots:
    void initTestCase() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
        device = QString::fromLatin1(ptsname(master));
    }
    void cleanupTestCase() { close(master); }

    // A pseudo-terminal keeps the odd and the mark/space bit but drops the
    // parity-enable bit, so even parity cannot be told from none there.
    void parity_data() {
        QTest::addColumn<int>("parity");
        QTest::addColumn<bool>("odd");
        QTest::addColumn<bool>("stick"); // mark or space
        QTest::newRow("0 none") << 0 << false << false;
        QTest::newRow("1 odd") << 1 << true << false;
        QTest::newRow("3 mark") << 3 << true << true;
        QTest::newRow("4 space") << 4 << false << true;
    }
    void parity() {
        QFETCH(int, parity);
        QFETCH(bool, odd);
        QFETCH(bool, stick);
        constexpr int port = 9;
        QCOMPARE(OpenComConfig(port, device, 19200, parity, 8, 1, 4096, 4096), 0);
        const int slave = open(qPrintable(device), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        termios settings{};
        const bool read = tcgetattr(slave, &settings) == 0;
        close(slave);
        CloseCom(port);
        QVERIFY(read);
        QCOMPARE(bool(settings.c_cflag & PARODD), odd);
        QCOMPARE(bool(settings.c_cflag & CMSPAR), stick);
    }
};

QTEST_MAIN(TstSerial)
#include "tst_serial.moc"
