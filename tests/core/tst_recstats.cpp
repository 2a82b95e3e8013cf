// SPDX-License-Identifier: GPL-3.0-or-later
// Recording statistics from tables of samples: which figures are defined,
// their values, precision over a long series with a large mean, and the
// tolerance band on the micrometre scale.
#include "core/recstats.h"

#include <QTest>

#include <cmath>

namespace {
// Undefined figures travel through the tables as NaN.
constexpr double kUndef = std::numeric_limits<double>::quiet_NaN();

double orUndef(std::optional<double> figure) {
    return figure ? *figure : kUndef;
}

bool sameFigure(double actual, double expected) {
    if (std::isnan(expected)) return std::isnan(actual);
    return std::abs(actual - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
}

std::optional<ToleranceBand> bandOf(const QList<double>& limits) {
    if (limits.isEmpty()) return std::nullopt;
    return ToleranceBand{limits[0], limits[1]};
}
} // namespace

class TstRecStats : public QObject {
    Q_OBJECT
  private slots:
    void figures_data();
    void figures();
    void largeMeanSmallSpread();
    void micrometreBand_data();
    void micrometreBand();
};

void TstRecStats::figures_data() {
    QTest::addColumn<QList<double>>("samples");
    QTest::addColumn<QList<double>>("band"); // lower, upper; empty for none
    // count, mean, standard deviation, min, max, range, Cp, Cpk
    QTest::addColumn<QList<double>>("expected");
    const double u = kUndef;
    QTest::newRow("no samples") << QList<double>{} << QList<double>{0, 10}
                                << QList<double>{0, u, u, u, u, u, u, u};
    QTest::newRow("one sample") << QList<double>{5} << QList<double>{0, 10}
                                << QList<double>{1, 5, u, 5, 5, 0, u, u};
    QTest::newRow("constant: no spread") << QList<double>{7, 7, 7, 7} << QList<double>{0, 10}
                                         << QList<double>{4, 7, 0, 7, 7, 0, u, u};
    QTest::newRow("centred in band") << QList<double>{9, 11, 10} << QList<double>{4, 16}
                                     << QList<double>{3, 10, 1, 9, 11, 2, 2, 2};
    QTest::newRow("near upper limit") << QList<double>{9, 11, 10} << QList<double>{7, 19}
                                      << QList<double>{3, 10, 1, 9, 11, 2, 2, 1};
    QTest::newRow("mean below band") << QList<double>{9, 11, 10} << QList<double>{11.5, 23.5}
                                     << QList<double>{3, 10, 1, 9, 11, 2, 2, -0.5};
    QTest::newRow("zero-width band") << QList<double>{9, 11, 10} << QList<double>{10, 10}
                                     << QList<double>{3, 10, 1, 9, 11, 2, 0, 0};
    QTest::newRow("no band") << QList<double>{9, 11, 10} << QList<double>{}
                             << QList<double>{3, 10, 1, 9, 11, 2, u, u};
    QTest::newRow("band upside down") << QList<double>{9, 11, 10} << QList<double>{16, 4}
                                      << QList<double>{3, 10, 1, 9, 11, 2, u, u};
    QTest::newRow("negative values") << QList<double>{-3, -1} << QList<double>{}
                                     << QList<double>{2, -2, std::sqrt(2.0), -3, -1, 2, u, u};
}

void TstRecStats::figures() {
    QFETCH(QList<double>, samples);
    QFETCH(QList<double>, band);
    QFETCH(QList<double>, expected);
    RecStats stats;
    for (double s : samples)
        stats.add(s);
    const std::optional<ToleranceBand> limits = bandOf(band);
    const QList<double> actual{
        double(stats.count()),     orUndef(stats.mean()),     orUndef(stats.standardDeviation()),
        orUndef(stats.minimum()),  orUndef(stats.maximum()),  orUndef(stats.range()),
        orUndef(stats.cp(limits)), orUndef(stats.cpk(limits))};
    const char* names[] = {"count", "mean", "sd", "min", "max", "range", "Cp", "Cpk"};
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(sameFigure(actual[i], expected[i]),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(names[i])
                                .arg(actual[i], 0, 'g', 17)
                                .arg(expected[i], 0, 'g', 17)));
}

// A million micrometre readings around 10^9 that differ by 0 to 9: summing
// squares of the raw values would lose the whole spread to rounding.
void TstRecStats::largeMeanSmallSpread() {
    constexpr int n = 1000000;
    constexpr double base = 1e9;
    RecStats stats;
    for (int i = 0; i < n; ++i)
        stats.add(base + i % 10);
    QCOMPARE(stats.count(), n);
    QCOMPARE(*stats.minimum(), base);
    QCOMPARE(*stats.maximum(), base + 9);
    QCOMPARE(*stats.range(), 9.0);
    QVERIFY(std::abs(*stats.mean() - (base + 4.5)) < 1e-6);
    // The digits 0 to 9 have a population variance of 8.25.
    const double sd = std::sqrt(8.25 * n / (n - 1));
    QVERIFY2(std::abs(*stats.standardDeviation() - sd) < 1e-9 * sd,
             qPrintable(QString::number(*stats.standardDeviation(), 'g', 17)));
    // The mean is as exact as a double near 10^9 allows (about 1e-7).
    const ToleranceBand band{base - 4.5, base + 19.5};
    QVERIFY(std::abs(*stats.cp(band) - 24.0 / (6 * sd)) < 1e-9);
    QVERIFY(std::abs(*stats.cpk(band) - 9.0 / (3 * sd)) < 1e-6);
}

void TstRecStats::micrometreBand_data() {
    QTest::addColumn<int>("teach");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("lower");
    QTest::addColumn<uint>("umSlope");
    QTest::addColumn<uint>("umOffset");
    QTest::addColumn<double>("lowerUm");
    QTest::addColumn<double>("upperUm");
    QTest::newRow("1 um per pixel, no offset")
        << 512 << 100 << 80 << 1024u << 32767u << 432.0 << 612.0;
    QTest::newRow("2 um per pixel, +10 um")
        << 512 << 100 << 80 << 2048u << 32777u << 874.0 << 1234.0;
    QTest::newRow("fractional slope, negative offset")
        << 400 << 20 << 20 << 34052u << 32712u << 380 * (34052 / 1024.0) - 55
        << 420 * (34052 / 1024.0) - 55;
    QTest::newRow("band reaching below pixel 0")
        << 20 << 10 << 100 << 1024u << 32767u << -80.0 << 30.0;
    // Both words are unsigned: the top bit is no sign.
    QTest::newRow("words with the top bit set")
        << 1 << 1 << 1 << 0x80000000u << 0x80000000u << 0.0 + 2147483648.0 - 32767
        << 2 * 2097152.0 + 2147483648.0 - 32767;
}

void TstRecStats::micrometreBand() {
    QFETCH(int, teach);
    QFETCH(int, upper);
    QFETCH(int, lower);
    QFETCH(uint, umSlope);
    QFETCH(uint, umOffset);
    QFETCH(double, lowerUm);
    QFETCH(double, upperUm);
    const ToleranceBand pixels = pixelBand(uint16_t(teach), uint16_t(upper), uint16_t(lower));
    QCOMPARE(pixels.lower, double(teach - lower));
    QCOMPARE(pixels.upper, double(teach + upper));
    const ToleranceBand um = ::micrometreBand(pixels, umSlope, umOffset);
    QCOMPARE(um.lower, lowerUm);
    QCOMPARE(um.upper, upperUm);
}

QTEST_APPLESS_MAIN(TstRecStats)
#include "tst_recstats.moc"
