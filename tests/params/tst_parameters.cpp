// SPDX-License-Identifier: GPL-3.0-or-later
// Packing the parameter block into frame words and back.
#include "views/sensor.h"

#include <QTest>

using Words = std::array<uint16_t, 15>;
// Lets Qt Test hold a Words value in a data column. The alias is needed because the comma in
// std::array<uint16_t, 15> would split the macro argument.
Q_DECLARE_METATYPE(Words)

class TstParameters : public QObject {
    Q_OBJECT
  private slots:
    // A fresh sensor for each test and data row; defaultsPack() and limits() rely on its default
    // parameters.
    void init() { renewSensor(); }

    void defaultsPack_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<Words>("words");
        QTest::newRow("para0") << 0
                               << Words{500, 1, 1, 1, 1, 1024, 512, 100, 100, 1, 0, 0, 0, 1, 0};
        // Eleven single words come first, then two pairs with the low half leading: 1024, 0 for
        // umSlope and 32767, 0 for umOffset.
        QTest::newRow("para1") << 1 << Words{40, 70, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1024, 0, 32767, 0};
        QTest::newRow("any other set is para1")
            << 2 << Words{40, 70, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1024, 0, 32767, 0};
    }
    void defaultsPack() {
        QFETCH(int, set);
        QFETCH(Words, words);
        // Marks the word behind the 15 packed ones. It must survive, since CopyVarsToPP() fills
        // only indexes 0 to 14.
        sensor().pp[15] = 0x1234;
        sensor().CopyVarsToPP(set);
        for (int i = 0; i < 15; ++i)
            QCOMPARE(sensor().pp[i], words[i]);
        QCOMPARE(sensor().pp[15], uint16_t(0x1234));
    }

    void slopeTravelsLowWordFirst() {
        sensor().parameter.umSlope = 1536;
        sensor().CopyVarsToPP(1);
        QCOMPARE(sensor().pp[11], uint16_t(1536));
        QCOMPARE(sensor().pp[12], uint16_t(0));
        sensor().FillTxBuf(1, 1, sensor().pp);
        // Six bytes precede the data and word 11 starts 22 bytes into it. 1536 is 0x0600 and
        // appears as 06 00, so the high byte leads within a word although the low word leads
        // within the pair.
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(sensor().line.writeBuffer.data()) + 6 + 22, 4),
            QByteArray::fromHex("06000000"));
    }

    void thirtyTwoBitOffsetRoundTrips() {
        // 65536 + 32767 = 98303, which needs both halves: 32767 in the low word and 1 in the high
        // word.
        sensor().parameter.umOffset = (1u << 16) + 32767;
        sensor().CopyVarsToPP(1);
        QCOMPARE(sensor().pp[13], uint16_t(32767));
        QCOMPARE(sensor().pp[14], uint16_t(1));
        // Cleared so that the value can only return from pp.
        sensor().parameter.umOffset = 0;
        sensor().CopyPPtoVars(1);
        QCOMPARE(sensor().parameter.umOffset, (1u << 16) + 32767);
    }

    void unpackTouchesOnlyItsSet() {
        const ParameterBlock before = sensor().parameter;
        // Fills all 16 words with 900 to 915, although a set uses just 15, so a copy that runs one
        // too far would be noticed.
        for (int i = 0; i < 16; ++i)
            sensor().pp[i] = uint16_t(900 + i);
        sensor().CopyPPtoVars(0);
        QCOMPARE(sensor().parameter.para0[Power], uint16_t(900));
        QCOMPARE(sensor().parameter.para0[VideoThdMode], uint16_t(914));
        QVERIFY(sensor().parameter.para1 == before.para1); // pp[15] never reaches Video-Thd-Fix
        QCOMPARE(sensor().parameter.umSlope, before.umSlope);
    }

    void limits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("value");
        QTest::addColumn<uint>("shown");
        // Values out of range are not all clamped to the nearest bound: Power 1200 falls back to
        // 500, not 1000, while Video-Thd-Auto 951 stops at 950.
        QTest::newRow("power above 1000") << "Power" << 1200u << 500u;
        QTest::newRow("power 1000 kept") << "Power" << 1000u << 1000u;
        QTest::newRow("eval-end 0") << "Eval-End" << 0u << 256u;
        QTest::newRow("eval-end above ccd") << "Eval-End" << 5000u << 4096u;
        QTest::newRow("eval-begin above ccd") << "Eval-Begin" << 4097u << 1u;
        QTest::newRow("upper tolerance 0") << "Upper-Tolerance" << 0u << 1u;
        QTest::newRow("lower tolerance 0") << "Lower-Tolerance" << 0u << 1u;
        QTest::newRow("trigger mode 9") << "Trigger-Mode" << 9u << 0u;
        QTest::newRow("filter 65") << "Filter-Type" << 65u << 2u;
        QTest::newRow("thd fix low") << "Video-Thd-Fix" << 9u << 10u;
        QTest::newRow("thd auto high") << "Video-Thd-Auto" << 951u << 950u;
        QTest::newRow("baud index 5") << "RS-232-Baudrate" << 5u << 1u;
        QTest::newRow("no limit on teach") << "Teach-Value" << 65535u << 65535u;
    }
    void limits() {
        QFETCH(QString, name);
        QFETCH(uint, value);
        QFETCH(uint, shown);
        const auto entry = std::find_if(paramTable.begin(), paramTable.end(),
                                        [&](const ParamWord& p) { return name == p.name; });
        // Stops the test on a misspelt name before the iterator is dereferenced below.
        QVERIFY(entry != paramTable.end());
        setParamValue(sensor().parameter, *entry, value);
        // 4096 is the upper bound for the two Eval positions: Eval-End 5000 is lowered to it,
        // while Eval-Begin 4097 goes back to 1.
        applyParamLimits(sensor().parameter, 4096);
        QCOMPARE(paramValue(sensor().parameter, *entry), shown);
    }
};

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(TstParameters)
#include "tst_parameters.moc"
