// SPDX-License-Identifier: GPL-3.0-or-later
// The receive rule fed byte by byte and in chunks, as the serial port hands
// bytes over: it is asked whenever at least 36 bytes wait, and whatever it
// consumes leaves the queue.
#include "core/codec.h"

#include <QTest>

namespace {
// A frame of the given type whose data bytes count up from seed.
QByteArray frame(uint16_t type, uint8_t seed, const char* sync = "0055") {
    QByteArray f = QByteArray::fromHex(sync);
    f.append(char(type >> 8)).append(char(type));
    for (int i = 4; i < kFrameSize; ++i)
        f.append(char(seed + i));
    return f;
}

struct Taken {
    QList<int> kinds;
    QList<uint16_t> firstWords; // word 0 of each frame taken
    int left = 0;               // bytes still waiting at the end
};

// Feeds line bytes in chunks of the given size into a queue and applies the
// rule each time the queue holds a frame's worth, as the receive path does.
Taken feed(const QByteArray& line, int chunk, RxRest rest = RxRest::Discard) {
    QByteArray queue;
    Taken taken;
    std::array<uint16_t, 16> words{};
    for (int at = 0; at < line.size(); at += chunk) {
        queue.append(line.mid(at, chunk));
        while (queue.size() >= kFrameSize) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(queue.constData());
            const RxTake take = takeFrame(bytes, int(queue.size()), words, rest);
            if (take.kind != RX_NONE) {
                taken.kinds << take.kind;
                taken.firstWords << words[0];
            }
            if (take.consumed == 0) break;
            queue.remove(0, take.consumed);
        }
    }
    taken.left = int(queue.size());
    return taken;
}
} // namespace

class TstRxRule : public QObject {
    Q_OBJECT
  private slots:
    void takesWhatTheLineHolds_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("left");
        const QByteArray m = frame(8, 0), a = frame(2, 0x40), r = frame(19, 0x10);
        QTest::newRow("36 bytes at once") << m << 36 << QList<int>{8} << 0;
        QTest::newRow("byte by byte") << m << 1 << QList<int>{8} << 0;
        QTest::newRow("split 10 + 26") << a << 10 << QList<int>{1} << 0;
        QTest::newRow("35 bytes: nothing yet") << m.left(35) << 1 << QList<int>{} << 35;
        QTest::newRow("37 bytes at once: the extra byte goes")
            << m + "x" << 37 << QList<int>{8} << 0;
        QTest::newRow("72 bytes at once: the second frame goes")
            << m + a << 72 << QList<int>{8} << 0;
        QTest::newRow("72 bytes byte by byte: two frames") << m + a << 1 << QList<int>{8, 1} << 0;
        QTest::newRow("recorder frame 19") << r << 4 << QList<int>{18} << 0;
        // Noise on the line: the frame is found at its sync word.
        const QByteArray noise("\x01\x02\x03\x04\x05", 5);
        QTest::newRow("stray bytes before") << noise + m << 41 << QList<int>{8} << 0;
        QTest::newRow("stray bytes before, byte by byte") << noise + m << 1 << QList<int>{8} << 0;
        QTest::newRow("stray bytes before, frame in pieces")
            << noise + a << 7 << QList<int>{1} << 0;
        QTest::newRow("stray bytes between frames") << m + noise + a << 1 << QList<int>{8, 1} << 0;
        // Bytes inside a frame cannot be told from its data: the frame is
        // taken as it stands and the next one is found at its sync word.
        QTest::newRow("stray bytes inside a frame")
            << m.left(10) + noise.left(2) + m.mid(10) + a << 1 << QList<int>{8, 1} << 0;
        QByteArray syncInData = m;
        syncInData[10] = 0x00;
        syncInData[11] = 0x55;
        QTest::newRow("00 55 inside a frame's data")
            << noise + syncInData << 1 << QList<int>{8} << 0;
        QTest::newRow("stray bytes, then 35 of a frame")
            << noise + m.left(35) << 40 << QList<int>{} << 35;
        // A sensor with another sync word: the first 36 bytes are the frame.
        QTest::newRow("another sync word") << frame(8, 0, "abcd") + "x" << 37 << QList<int>{8} << 0;
        QTest::newRow("echo mark as sync word")
            << noise + frame(5, 0, "00aa") << 41 << QList<int>{1} << 0;
    }
    void takesWhatTheLineHolds() {
        QFETCH(QByteArray, line);
        QFETCH(int, chunk);
        QFETCH(QList<int>, kinds);
        QFETCH(int, left);
        const Taken taken = feed(line, chunk);
        QCOMPARE(taken.kinds, kinds);
        QCOMPARE(taken.left, left);
    }

    // While the sensor sends frames by itself, what waits behind a frame is
    // the next frame: it stays queued and is taken in its turn.
    void keepsWhatWaitsBehind_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<uint16_t>>("firstWords");
        QTest::addColumn<int>("left");
        const QByteArray r1 = frame(18, 0), r2 = frame(19, 0x10), r3 = frame(18, 0x20);
        const QList<uint16_t> seeds{0x0405, 0x1415, 0x2425};
        QTest::newRow("three frames at once")
            << r1 + r2 + r3 << QList<int>{18, 18, 18} << seeds << 0;
        QTest::newRow("a frame and the start of the next")
            << r1 + r2.left(10) << QList<int>{18} << seeds.mid(0, 1) << 10;
        QTest::newRow("noise between frames") << r1 + QByteArray("\x01\x02\x03", 3) + r2
                                              << QList<int>{18, 18} << seeds.mid(0, 2) << 0;
        QTest::newRow("an answer between recorder frames")
            << r1 + frame(2, 0x40) + r3 << QList<int>{18, 1, 18}
            << QList<uint16_t>{0x0405, 0x4647, 0x2425} << 0;
    }
    void keepsWhatWaitsBehind() {
        QFETCH(QByteArray, line);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<uint16_t>, firstWords);
        QFETCH(int, left);
        const Taken taken = feed(line, int(line.size()), RxRest::Keep);
        QCOMPARE(taken.kinds, kinds);
        QCOMPARE(taken.firstWords, firstWords);
        QCOMPARE(taken.left, left);
    }

    void decodesTheFrameItTakes() {
        // A measurement frame's 16 words start at byte 4, an answer's 15 at byte 6.
        const Taken measured = feed(frame(8, 0), 36);
        QCOMPARE(measured.firstWords, QList<uint16_t>{0x0405});
        const Taken answered = feed(frame(2, 0), 7);
        QCOMPARE(answered.firstWords, QList<uint16_t>{0x0607});
        const Taken afterNoise = feed(QByteArray("\x07\x08\x09") + frame(2, 0), 39);
        QCOMPARE(afterNoise.firstWords, QList<uint16_t>{0x0607});
    }
};

QTEST_GUILESS_MAIN(TstRxRule)
#include "tst_rxrule.moc"
