// SPDX-License-Identifier: GPL-3.0-or-later
// Recording statistics from tables of samples: which figures are defined,
// their values, the within spread of single values and of subgroups,
// precision over a long series with a large mean and against certified
// reference data, and the tolerance band on the micrometre scale.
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
    void within_data();
    void within();
    void largeMeanSmallSpread();
    void certifiedData_data();
    void certifiedData();
    void micrometreBand_data();
    void micrometreBand();
};

void TstRecStats::figures_data() {
    QTest::addColumn<QList<double>>("samples");
    QTest::addColumn<QList<double>>("band"); // lower, upper; empty for none
    // count, mean, standard deviation, min, max, range, Pp, Ppk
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
        orUndef(stats.pp(limits)), orUndef(stats.ppk(limits))};
    const char* names[] = {"count", "mean", "sd", "min", "max", "range", "Pp", "Ppk"};
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(sameFigure(actual[i], expected[i]),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(names[i])
                                .arg(actual[i], 0, 'g', 17)
                                .arg(expected[i], 0, 'g', 17)));
}

void TstRecStats::within_data() {
    QTest::addColumn<QList<double>>("samples");
    QTest::addColumn<int>("subgroupSize");
    // average range, within standard deviation, Cp and Cpk against 4 .. 22
    QTest::addColumn<QList<double>>("expected");
    const double u = kUndef;
    // Moving ranges 2, 1, 4; mean 12.
    const double mr = 7.0 / 3.0, sMr = mr / 1.128;
    QTest::newRow("moving ranges") << QList<double>{10, 12, 11, 15} << 1
                                   << QList<double>{mr, sMr, 18 / (6 * sMr), 8 / (3 * sMr)};
    QTest::newRow("one value: no moving range")
        << QList<double>{10} << 1 << QList<double>{u, u, u, u};
    QTest::newRow("constant: no spread")
        << QList<double>{9, 9, 9} << 1 << QList<double>{0, 0, u, u};
    // Ranges 2 and 4; the fifth value opens a subgroup that never completes
    // but counts for the mean, 11.4.
    const double s2 = 3.0 / 1.128;
    QTest::newRow("subgroups of 2, one open")
        << QList<double>{10, 12, 11, 15, 9} << 2
        << QList<double>{3, s2, 18 / (6 * s2), 7.4 / (3 * s2)};
    // Ranges 4 and 6, mean 3.1.
    const double s5 = 5.0 / 2.326;
    QTest::newRow("subgroups of 5") << QList<double>{1, 2, 3, 4, 5, 2, 2, 2, 2, 8} << 5
                                    << QList<double>{5, s5, 18 / (6 * s5), -0.9 / (3 * s5)};
    QTest::newRow("no complete subgroup")
        << QList<double>{10, 12, 11} << 5 << QList<double>{u, u, u, u};
    const double s10 = 9.0 / 3.078;
    QTest::newRow("size above 10 taken as 10")
        << QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 12
        << QList<double>{9, s10, 18 / (6 * s10), -(4 - 4.5) / (3 * s10)};
}

void TstRecStats::within() {
    QFETCH(QList<double>, samples);
    QFETCH(int, subgroupSize);
    QFETCH(QList<double>, expected);
    RecStats stats(subgroupSize);
    for (double s : samples)
        stats.add(s);
    const ToleranceBand band{4, 22};
    const QList<double> actual{orUndef(stats.withinSpread().averageRange()),
                               orUndef(stats.withinDeviation()), orUndef(stats.cp(band)),
                               orUndef(stats.cpk(band))};
    const char* names[] = {"average range", "within sd", "Cp", "Cpk"};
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
    QVERIFY(std::abs(*stats.pp(band) - 24.0 / (6 * sd)) < 1e-9);
    QVERIFY(std::abs(*stats.ppk(band) - 9.0 / (3 * sd)) < 1e-6);
}

namespace {
// The first value, then the second and third alternating, 1001 values in all.
QList<double> alternating(double first, double low, double high) {
    QList<double> values{first};
    for (int i = 0; i < 1000; ++i)
        values.append(i % 2 == 0 ? low : high);
    return values;
}

// Log relative error: the number of correct significant digits.
double correctDigits(double actual, double certified) {
    const double error = std::abs(actual - certified) / std::abs(certified);
    return error == 0.0 ? 16.0 : -std::log10(error);
}
} // namespace

// The NIST StRD univariate sets NumAcc1 to 4: small spread on growing
// offsets. The certified values are those of the decimal data; the doubles
// read from it are off by up to half a unit in the last place, which alone
// costs digits of the standard deviation: about 9 correct digits are all that
// 1000000.1 as a double allows, about 8 for 10000000.1. A sum of squares of
// the raw values gets none of them.
void TstRecStats::certifiedData_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("deviationDigits");
    QTest::newRow("NumAcc1") << QList<double>{10000001, 10000003, 10000002} << 10000002.0 << 1.0
                             << 15.0;
    QTest::newRow("NumAcc2") << alternating(1.2, 1.1, 1.3) << 1.2 << 0.1 << 14.0;
    QTest::newRow("NumAcc3") << alternating(1000000.2, 1000000.1, 1000000.3) << 1000000.2 << 0.1
                             << 9.0;
    QTest::newRow("NumAcc4") << alternating(10000000.2, 10000000.1, 10000000.3) << 10000000.2 << 0.1
                             << 8.0;
}

void TstRecStats::certifiedData() {
    QFETCH(QList<double>, values);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    QFETCH(double, deviationDigits);
    RecStats stats;
    for (double v : values)
        stats.add(v);
    const double meanDigits = correctDigits(*stats.mean(), mean);
    const double sdDigits = correctDigits(*stats.standardDeviation(), deviation);
    QVERIFY2(meanDigits >= 15.0, qPrintable(QString::number(meanDigits)));
    QVERIFY2(sdDigits >= deviationDigits, qPrintable(QString::number(sdDigits)));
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
