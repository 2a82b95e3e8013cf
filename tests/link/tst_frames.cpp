// SPDX-License-Identifier: GPL-3.0-or-later
// Frame building and classification, over plain buffers.
#include "views/sensor.h"

#include <QTest>

// Checks the 36-byte frame layout without a port: one test has the sensor object build a request
// and compares its bytes, the other puts a reply into the read buffer and checks the returned kind
// and the decoded words. Both work on the shared sensor object, which is renewed before each test
// and each data row.
class TstFrames : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        renewSensor();
        sensor().pp.fill(0);
    }

    void fillTxBufWritesHeaderAndWordsBigEndian() {
        std::array<uint16_t, 16> words{};
        // Every byte differs, so swapped or shifted bytes show: word 0 is 0x0102, word 14 is
        // 0x1D1E, word 15 is 0x1F20.
        for (int i = 0; i < 16; ++i)
            words[i] = uint16_t(((2 * i + 1) << 8) | (2 * i + 2));
        sensor().FillTxBuf(2, 1, words);
        QByteArray expected = QByteArray::fromHex("005500020001");
        for (int i = 0; i < 15; ++i)
            expected.append(char(2 * i + 1)).append(char(2 * i + 2));
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(sensor().line.writeBuffer.data()), kFrameSize),
            expected);
        QCOMPARE(sensor().line.writeBuffer[kFrameSize], uint8_t(0)); // word 15 never goes out
    }

    void classifiesByTypeWord_data() {
        QTest::addColumn<uint16_t>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sixteenWords");
        QTest::newRow("measurement 8") << uint16_t(8) << 8 << true;
        QTest::newRow("recorder 18") << uint16_t(18) << 18 << true;
        // Type 19 is expected to report kind 18, the same as a recorder frame.
        QTest::newRow("external trigger 19") << uint16_t(19) << 18 << true;
        QTest::newRow("hardware info 10") << uint16_t(10) << 1 << false;
        QTest::newRow("echo 0x00AA") << uint16_t(0x00AA) << 1 << false;
        QTest::newRow("parameter read 2") << uint16_t(2) << 1 << false;
        QTest::newRow("negative type word") << uint16_t(0xFFF8) << 1 << false;
    }
    void classifiesByTypeWord() {
        QFETCH(uint16_t, type);
        QFETCH(int, kind);
        QFETCH(bool, sixteenWords);
        uint8_t* frame = sensor().line.readBuffer.data();
        frame[0] = 0x00;
        frame[1] = 0x55;
        frame[2] = uint8_t(type >> 8);
        frame[3] = uint8_t(type);
        for (int i = 4; i < kFrameSize; ++i)
            frame[i] = uint8_t(i);
        // Marker for the 15-word kinds: they fill only pp[0] to pp[14], so this value must survive
        // decoding.
        sensor().pp[15] = 0xBEEF;

        QCOMPARE(sensor().GetRxBuf36(), kind);
        // Sixteen words fill bytes 4 to 35; fifteen start at byte 6, after one more header word.
        const int first = sixteenWords ? 4 : 6;
        for (int i = 0; i < (sixteenWords ? 16 : 15); ++i)
            QCOMPARE(sensor().pp[i], wordAt(frame, first + 2 * i));
        if (!sixteenWords) QCOMPARE(sensor().pp[15], uint16_t(0xBEEF));
    }
};

QTEST_GUILESS_MAIN(TstFrames)
#include "tst_frames.moc"
