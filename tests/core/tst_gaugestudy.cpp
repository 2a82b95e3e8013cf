// SPDX-License-Identifier: GPL-3.0-or-later
// Type-1 gauge study figures against hand-computed tables.
#include "core/gaugestudy.h"

#include <QTest>

#include <cmath>

namespace {
// Stands in the expected lists for a figure that must be absent, as a QList of double cannot hold
// an empty optional.
constexpr double kUndef = std::numeric_limits<double>::quiet_NaN();

// NaN equals nothing, itself included, so it is tested first and demands an empty optional.
// Otherwise the tolerance is 1e-12, absolute up to a magnitude of 1 and relative above.
bool sameFigure(std::optional<double> actual, double expected) {
    if (std::isnan(expected)) return !actual;
    return actual && std::abs(*actual - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
}
} // namespace

class TstGaugeStudy : public QObject {
    Q_OBJECT
  private slots:
    void figures_data();
    void figures();
};

void TstGaugeStudy::figures_data() {
    QTest::addColumn<QList<double>>("measurements");
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QList<double>>("expected"); // bias, s, Cg, Cgk
    QTest::addColumn<bool>("capable");
    const double u = kUndef;
    // 9, 10, 11: mean 10, s 1; Cg = 0.2 T / 6, Cgk = (0.1 T - |bias|) / 3.
    const QList<double> spread1{9, 10, 11};
    QTest::newRow("no bias") << spread1 << 10.0 << 60.0 << QList<double>{0, 1, 2, 2} << true;
    // Bias 10 - 9.5 = 0.5, so Cgk = (6 - 0.5) / 3.
    QTest::newRow("small bias") << spread1 << 9.5 << 60.0 << QList<double>{0.5, 1, 2, 5.5 / 3}
                                << true;
    // Cg stays at 2, as it ignores bias; Cgk drops to (6 - 3) / 3 = 1, and that alone denies
    // capability.
    QTest::newRow("bias costs Cgk")
        << spread1 << 13.0 << 60.0 << QList<double>{-3, 1, 2, 1} << false;
    // The bias of 10 exceeds 0.1 T = 6, so Cgk turns negative and is expected as such, not clamped
    // to zero.
    QTest::newRow("bias beyond 10 % of the tolerance")
        << spread1 << 0.0 << 60.0 << QList<double>{10, 1, 2, -4.0 / 3} << false;
    // Halving the tolerance halves both figures: 6 / 6 and 3 / 3.
    QTest::newRow("spread too wide")
        << spread1 << 10.0 << 30.0 << QList<double>{0, 1, 1, 1} << false;
    // (6 - 2) / 3 lands exactly on 4/3: the limit itself still counts as capable.
    QTest::newRow("Cgk 4/3 passes")
        << spread1 << 12.0 << 60.0 << QList<double>{-2, 1, 2, 4.0 / 3} << true;
    // (6 - 2.1) / 3 = 1.3, just under 4/3.
    QTest::newRow("Cgk 1.3 fails")
        << spread1 << 7.9 << 60.0 << QList<double>{2.1, 1, 2, 1.3} << false;
    // s is a valid 0 here, but Cg and Cgk would divide by it and stay undefined, which means not
    // capable.
    QTest::newRow("no spread") << QList<double>{10, 10, 10} << 10.0 << 60.0
                               << QList<double>{0, 0, u, u} << false;
    QTest::newRow("no tolerance") << spread1 << 10.0 << 0.0 << QList<double>{0, 1, u, u} << false;
    // A single value has a bias but no standard deviation, and without s neither Cg nor Cgk
    // exists.
    QTest::newRow("one measurement")
        << QList<double>{10.5} << 10.0 << 60.0 << QList<double>{0.5, u, u, u} << false;
}

void TstGaugeStudy::figures() {
    QFETCH(QList<double>, measurements);
    QFETCH(double, reference);
    QFETCH(double, tolerance);
    QFETCH(QList<double>, expected);
    QFETCH(bool, capable);
    RecStats stats;
    for (double m : measurements)
        stats.add(m);
    const GaugeStudy study = gaugeStudy(stats, reference, tolerance);
    QCOMPARE(study.count, measurements.size());
    QVERIFY(sameFigure(study.bias, expected[0]));
    QVERIFY(sameFigure(study.repeatability, expected[1]));
    QVERIFY(sameFigure(study.cg, expected[2]));
    QVERIFY(sameFigure(study.cgk, expected[3]));
    QCOMPARE(study.capable, capable);
}

QTEST_APPLESS_MAIN(TstGaugeStudy)
#include "tst_gaugestudy.moc"
