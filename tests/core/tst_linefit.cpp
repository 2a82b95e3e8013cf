// SPDX-License-Identifier: GPL-3.0-or-later
// The least-squares line and the diameter calibration from tables: the
// sensor's words of a fitted line, the fits that are refused, and the order
// of the words in a store request.
#include "core/linefit.h"

#include <QTest>

#include <cmath>
#include <vector>

// Runs tables of points through the straight-line fit, the two-object diameter calibration and the
// packing of its result, comparing each with values worked out by hand. Slots ending in _data
// supply the rows, and the slot with the same name minus that ending runs once per row. Refused
// rows still fill the result columns with zeros, which are not compared: the slots return as soon
// as the refusal is confirmed. The calibration is checked twice, as integer sensor words and as
// the line in micrometres per pixel.
Q_DECLARE_METATYPE(CalFitStatus)

class TstLineFit : public QObject {
    Q_OBJECT
  private slots:
    void linFit_data();
    void linFit();
    void diameter_data();
    void diameter();
    void words_data();
    void words();
};

void TstLineFit::linFit_data() {
    QTest::addColumn<QList<double>>("x");
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("intercept");
    // Slope (9 - 5) / (4 - 2) = 2, then intercept 5 - 2 x 2 = 1.
    QTest::newRow("two points") << QList<double>{2, 4} << QList<double>{5, 9} << true << 2.0 << 1.0;
    QTest::newRow("three on a line, unordered")
        << QList<double>{3, 1, 2} << QList<double>{-5, -1, -3} << true << -2.0 << 1.0;
    // Residuals -1/6, 1/3, -1/6: the least-squares line, not one through two points.
    QTest::newRow("three off a line")
        << QList<double>{0, 1, 2} << QList<double>{0, 1, 1} << true << 0.5 << 1.0 / 6;
    // A single point leaves the spread of x at zero, so the slope has no defined value and no line
    // may be returned.
    QTest::newRow("one point") << QList<double>{2} << QList<double>{5} << false << 0.0 << 0.0;
    QTest::newRow("all x equal") << QList<double>{3, 3, 3} << QList<double>{1, 2, 3} << false << 0.0
                                 << 0.0;
    // The first two pairs alone would give a line, so this row makes sure that unequal lengths are
    // refused and not cut to the shorter list.
    QTest::newRow("lengths differ")
        << QList<double>{1, 2, 3} << QList<double>{1, 2} << false << 0.0 << 0.0;
}

void TstLineFit::linFit() {
    QFETCH(QList<double>, x);
    QFETCH(QList<double>, y);
    QFETCH(bool, fits);
    QFETCH(double, slope);
    QFETCH(double, intercept);
    const std::vector<double> xs(x.begin(), x.end()), ys(y.begin(), y.end());
    const std::optional<StraightLine> line = LinFit(xs, ys);
    QCOMPARE(line.has_value(), fits);
    // A refused fit holds no line, so the optional must not be dereferenced below.
    if (!fits) return;
    // A tolerance is used because an intercept such as 1/6 has no exact binary form.
    QVERIFY(std::abs(line->slope - slope) < 1e-12);
    QVERIFY(std::abs(line->intercept - intercept) < 1e-12);
}

void TstLineFit::diameter_data() {
    QTest::addColumn<QList<double>>("pixel");  // objects 1 and 2
    QTest::addColumn<QList<double>>("umeter"); // objects 1 and 2
    QTest::addColumn<CalFitStatus>("status");
    QTest::addColumn<uint>("umSlope");
    QTest::addColumn<uint>("umOffset");
    // slope 14000/421 = 33.2542 um/pixel (x 1024 = 34052.26), intercept
    // 7960 - 241 x slope = -54.25 um (+ 32767 = 32712.75): both truncated.
    QTest::newRow("worked example") << QList<double>{241, 662} << QList<double>{7960, 21960}
                                    << CalFitStatus::Ok << 34052u << 32712u;
    QTest::newRow("objects in the other order")
        << QList<double>{662, 241} << QList<double>{21960, 7960} << CalFitStatus::Ok << 34052u
        << 32712u;
    // Slope 10 x 1024 = 10240. An intercept of 0 is stored as 32767, the bias that lets an
    // unsigned word hold negative offsets.
    QTest::newRow("through the origin") << QList<double>{100, 200} << QList<double>{1000, 2000}
                                        << CalFitStatus::Ok << 10240u << 32767u;
    // Slope 32768 / 1024 = 32, intercept 1 - 1024 x 32 = -32767, which the bias lifts to exactly
    // 0. One micrometre lower is refused, as the row on low intercepts shows.
    QTest::newRow("lowest offset the word holds")
        << QList<double>{1024, 2048} << QList<double>{1, 32769} << CalFitStatus::Ok << 32768u << 0u;
    QTest::newRow("equal measured values") << QList<double>{300, 300} << QList<double>{1000, 2000}
                                           << CalFitStatus::EqualMeasuredValues << 0u << 0u;
    QTest::newRow("larger object measured smaller")
        << QList<double>{100, 200} << QList<double>{2000, 1000} << CalFitStatus::NegativeSlope << 0u
        << 0u;
    QTest::newRow("equal references") << QList<double>{100, 200} << QList<double>{1000, 1000}
                                      << CalFitStatus::ZeroSlope << 0u << 0u;
    // The line itself rises by 1/2048 um per pixel, but 1024 / 2048 = 0.5 truncates to a slope
    // word of 0, so the status depends on the word and not on the line.
    QTest::newRow("slope below 1/1024 um per pixel")
        << QList<double>{0, 2048} << QList<double>{1000, 1001} << CalFitStatus::ZeroSlope << 0u
        << 0u;
    QTest::newRow("intercept below -32767 um")
        << QList<double>{1024, 2048} << QList<double>{0, 32768} << CalFitStatus::InterceptTooLow
        << 0u << 0u;
    // Slope 10000 / 0.001 = 1e7, and times 1024 that is 1.024e10, above the largest 32-bit value
    // of 4294967295.
    QTest::newRow("slope beyond 32 bits") << QList<double>{0, 0.001} << QList<double>{0, 10000}
                                          << CalFitStatus::OutOfRange << 0u << 0u;
    // Here the slope is 1 and fits; the intercept of 5e9 - 1 is what exceeds the word.
    QTest::newRow("offset beyond 32 bits") << QList<double>{1, 2} << QList<double>{5e9, 5e9 + 1}
                                           << CalFitStatus::OutOfRange << 0u << 0u;
}

void TstLineFit::diameter() {
    QFETCH(QList<double>, pixel);
    QFETCH(QList<double>, umeter);
    QFETCH(CalFitStatus, status);
    QFETCH(uint, umSlope);
    QFETCH(uint, umOffset);
    const CalFit fit = fitDiameterCalibration({pixel[0], pixel[1]}, {umeter[0], umeter[1]});
    QCOMPARE(fit.status, status);
    if (status != CalFitStatus::Ok) return;
    QCOMPARE(fit.scale.umSlope, umSlope);
    QCOMPARE(fit.scale.umOffset, umOffset);
    // The line passes through both points.
    for (int k = 0; k < 2; ++k)
        QVERIFY(std::abs(fit.line.slope * pixel[k] + fit.line.intercept - umeter[k]) < 1e-9);
}

void TstLineFit::words_data() {
    QTest::addColumn<uint>("umSlope");
    QTest::addColumn<uint>("umOffset");
    QTest::addColumn<QList<ushort>>("expected"); // data words 0 to 3
    QTest::newRow("worked example") << 34052u << 32712u << QList<ushort>{0x8504, 0, 0x7FC8, 0};
    // Four different halves make a swap visible, whether of the two halves of a value or of slope
    // and offset.
    QTest::newRow("low word first")
        << 0x12345678u << 0x9ABCDEF0u << QList<ushort>{0x5678, 0x1234, 0xDEF0, 0x9ABC};
}

void TstLineFit::words() {
    QFETCH(uint, umSlope);
    QFETCH(uint, umOffset);
    QFETCH(QList<ushort>, expected);
    const std::array<uint16_t, 4> w = calibrationWords({umSlope, umOffset});
    QCOMPARE((QList<ushort>{w[0], w[1], w[2], w[3]}), expected);
    // Unpacking has to be the exact inverse of packing, otherwise a scale read back from the
    // sensor would differ from the one stored.
    const SensorScale back = calibrationFromWords(w);
    QCOMPARE(back.umSlope, umSlope);
    QCOMPARE(back.umOffset, umOffset);
}

QTEST_APPLESS_MAIN(TstLineFit)
#include "tst_linefit.moc"
