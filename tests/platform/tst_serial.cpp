// SPDX-License-Identifier: GPL-3.0-or-later
// The line settings a port is opened with, as the terminal driver holds them,
// and writes that reach the line whole and in order.
#include "platform/serial.h"

#include <QByteArray>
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

    // Frames go straight to the line while it takes them; once its queue is
    // full the rest waits in the port's buffer, and a later frame never
    // overtakes them.
    void writesKeepTheirOrderWhenTheLineIsFull() {
        constexpr int port = 9;
        QCOMPARE(OpenComConfig(port, device, 115200, 0, 8, 1, 4096, 4096), 0);
        QVERIFY(fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) == 0);
        QByteArray sent;
        const auto write = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                QByteArray frame(36, char(i % 251));
                frame[0] = char(i >> 8);
                QCOMPARE(ComWrt(port, frame.constData(), int(frame.size())), int(frame.size()));
                sent += frame;
            }
        };
        QByteArray arrived;
        const auto readAll = [&] {
            char chunk[4096];
            for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;)
                arrived.append(chunk, n);
            return arrived.size() >= sent.size();
        };
        write(0, 4000); // far more than the line's queue holds
        // The line takes bytes again while the port's buffer still holds some.
        char taken[4096];
        const ssize_t n = read(master, taken, sizeof taken);
        QVERIFY(n > 0);
        arrived.append(taken, n);
        usleep(50000); // the terminal driver moves its queue on, no event is handled
        write(4000, 4010);
        QTRY_VERIFY_WITH_TIMEOUT(readAll(), 10000);
        CloseCom(port);
        QCOMPARE(arrived, sent);
    }
};

QTEST_MAIN(TstSerial)
#include "tst_serial.moc"
