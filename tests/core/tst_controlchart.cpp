// SPDX-License-Identifier: GPL-3.0-or-later
// Control charts: limits of I-MR and X-bar-R charts against hand-computed
// values, the limits frozen after 25 points and recomputed, one series per
// run rule, and the display's reduction to columns of minimum and maximum.
#include "core/controlchart.h"

#include <QTest>

#include <cmath>

namespace {
bool near(double actual, double expected) {
    return std::abs(actual - expected) <= 1e-12 * std::max(1.0, std::abs(expected));
}

// Breaks as index, rules, index, rules, ...
QList<int> flat(const std::vector<RuleBreak>& breaks) {
    QList<int> pairs;
    for (const RuleBreak& b : breaks)
        pairs << int(b.point) << int(b.rules);
    return pairs;
}

// Values alternating 9 and 11 with outliers of 30 at index 10 and -10 at
// index 20. Of the first 25: mean 251 / 25; moving ranges 20 x 2, 19, 19, 21
// and 21, average 5.
double withOutliers(int i) {
    if (i == 10) return 30.0;
    if (i == 20) return -10.0;
    return i % 2 ? 11.0 : 9.0;
}

ControlChart chartWithOutliers() {
    ControlChart chart;
    for (int i = 0; i < kBaselinePoints; ++i)
        chart.add(withOutliers(i));
    return chart;
}
} // namespace

class TstControlChart : public QObject {
    Q_OBJECT
  private slots:
    void limits_data();
    void limits();
    void frozenAfterBaseline();
    void recompute();
    void runRules_data();
    void runRules();
    void columnsMergeInPairs();
    void columnsStayFlat();
};

void TstControlChart::limits_data() {
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<QList<double>>("values");
    // centre, sigma, range centre, range lower, range upper; empty: undefined
    QTest::addColumn<QList<double>>("expected");
    const double mr = 7.0 / 3.0;
    QTest::newRow("I-MR: moving ranges 2, 1, 4")
        << 1 << QList<double>{10, 12, 11, 15} << QList<double>{12, mr / 1.128, mr, 0, 3.267 * mr};
    QTest::newRow("X-bar-R, n = 5: means 3 and 3.2, ranges 4 and 6")
        << 5 << QList<double>{1, 2, 3, 4, 5, 2, 2, 2, 2, 8}
        << QList<double>{3.1, 5 / 2.326 / std::sqrt(5.0), 5, 0, 2.114 * 5};
    QTest::newRow("X-bar-R, n = 7: the range chart has a lower limit")
        << 7 << QList<double>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 4}
        << QList<double>{(4 + 4.0 / 7) / 2, 5 / 2.704 / std::sqrt(7.0), 5, 0.076 * 5, 1.924 * 5};
    QTest::newRow("open subgroup left out")
        << 2 << QList<double>{10, 12, 11, 15, 100}
        << QList<double>{12, 3 / 1.128 / std::sqrt(2.0), 3, 0, 3.267 * 3};
    QTest::newRow("one value: no range") << 1 << QList<double>{10} << QList<double>{};
    QTest::newRow("no complete subgroup") << 3 << QList<double>{10, 12} << QList<double>{};
}

void TstControlChart::limits() {
    QFETCH(int, subgroupSize);
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, expected);
    ControlChart chart(subgroupSize);
    for (double v : values)
        chart.add(v);
    const std::optional<ChartLimits> l = chart.limits();
    QCOMPARE(l.has_value(), !expected.isEmpty());
    if (!l) return;
    const double actual[] = {l->centre, l->sigma, l->rangeCentre, l->rangeLower, l->rangeUpper};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(near(actual[i], expected[i]), qPrintable(QStringLiteral("%1: %2, expected %3")
                                                              .arg(i)
                                                              .arg(actual[i], 0, 'g', 17)
                                                              .arg(expected[i], 0, 'g', 17)));
    QVERIFY(near(l->upper(), l->centre + 3 * l->sigma));
    QVERIFY(near(l->lower(), l->centre - 3 * l->sigma));
}

// The rules wait for the limits; the baseline's own points are then checked
// against them, and later points do not move them.
void TstControlChart::frozenAfterBaseline() {
    ControlChart chart;
    for (int i = 0; i < kBaselinePoints - 1; ++i)
        chart.add(withOutliers(i));
    QVERIFY(!chart.frozen());
    QVERIFY(chart.breaks().empty());
    chart = chartWithOutliers();
    QVERIFY(chart.frozen());
    QVERIFY(near(chart.limits()->centre, 251.0 / 25));
    QVERIFY(near(chart.limits()->sigma, 5 / 1.128));
    // Both outliers lie beyond 3 sigma (13.3), their moving ranges beyond
    // 3.267 x 5.
    const int both = RuleBeyond3Sigma | RuleRangeOutside;
    QCOMPARE(flat(chart.breaks()),
             (QList<int>{10, both, 11, RuleRangeOutside, 20, both, 21, RuleRangeOutside}));
    // A shift to 15 (1.12 sigma up) keeps the limits and breaks rule 3 from
    // its fourth point.
    for (int i = 0; i < 5; ++i)
        chart.add(15.0);
    QVERIFY(near(chart.limits()->centre, 251.0 / 25));
    QCOMPARE(flat(chart.breaks()).mid(8), (QList<int>{28, RuleFourOfFive, 29, RuleFourOfFive}));
    QCOMPARE(chart.breakCounts(), (std::array<int64_t, kRunRules>{2, 0, 2, 0, 4}));
}

void TstControlChart::recompute() {
    ControlChart chart = chartWithOutliers();
    for (int i = 0; i < 5; ++i)
        chart.add(15.0);
    chart.recompute();
    // Points 5 to 29: ten of 11, eight of 9, the two outliers, five of 15.
    QVERIFY(near(chart.limits()->centre, 277.0 / 25));
    const size_t before = chart.breaks().size();
    chart.add(15.0);
    QCOMPARE(chart.breaks().size(), before); // within 1 sigma of the new centre

    // Before the baseline is complete, a recompute freezes early.
    ControlChart early;
    for (double v : {10.0, 11.0, 10.0, 30.0})
        early.add(v);
    early.recompute();
    QVERIFY(early.frozen());
    QVERIFY(near(early.limits()->centre, 15.25));
    QCOMPARE(early.points(), 4);
}

void TstControlChart::runRules_data() {
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("ranges"); // empty: points without range
    QTest::addColumn<QList<int>>("expected");  // index, rules, ...
    const QList<double> none;
    QTest::newRow("1: beyond 3 sigma")
        << QList<double>{0.5, -0.5, 3.5, 0.2} << none << QList<int>{2, RuleBeyond3Sigma};
    QTest::newRow("1: below -3 sigma")
        << QList<double>{-3.2} << none << QList<int>{0, RuleBeyond3Sigma};
    QTest::newRow("1: on the limit is not beyond")
        << QList<double>{0.5, -3.0} << none << QList<int>{};
    QTest::newRow("2: two of three beyond 2 sigma")
        << QList<double>{2.5, 0.0, 2.5} << none << QList<int>{2, RuleTwoOfThree};
    QTest::newRow("2: opposite sides") << QList<double>{2.5, 0.0, -2.5} << none << QList<int>{};
    QTest::newRow("2: three apart") << QList<double>{-2.5, 0.0, 0.0, -2.5} << none << QList<int>{};
    QTest::newRow("3: four of five beyond 1 sigma")
        << QList<double>{1.5, 1.5, 0.5, 1.5, 1.5} << none << QList<int>{4, RuleFourOfFive};
    QTest::newRow("3: one of them on the other side")
        << QList<double>{-1.5, -1.5, 1.5, -1.5, 0.5} << none << QList<int>{};
    QTest::newRow("4: eight on one side, and a ninth")
        << QList<double>(9, -0.1) << none << QList<int>{7, RuleEightOneSide, 8, RuleEightOneSide};
    QTest::newRow("4: a point on the centre line breaks the run")
        << QList<double>{0.1, 0.1, 0.1, 0.1, 0.0, 0.1, 0.1, 0.1, 0.1} << none << QList<int>{};
    QTest::newRow("range above and below its limits")
        << QList<double>{0, 0, 0, 0} << QList<double>{1, 2.6, 0.2, 0.25}
        << QList<int>{1, RuleRangeOutside, 2, RuleRangeOutside};
    // 2.5 then 3.5 above: rule 2 at the second, with rule 1.
    QTest::newRow("several rules at one point")
        << QList<double>{2.5, 3.5} << none << QList<int>{1, RuleBeyond3Sigma | RuleTwoOfThree};
}

void TstControlChart::runRules() {
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, ranges);
    QFETCH(QList<int>, expected);
    RunRuleCheck check(ChartLimits{0.0, 1.0, 1.0, 0.25, 2.5});
    QList<int> actual;
    for (int i = 0; i < values.size(); ++i) {
        const auto range = ranges.isEmpty() ? std::nullopt : std::optional(ranges[i]);
        if (const unsigned rules = check.check({values[i], range})) actual << i << int(rules);
    }
    QCOMPARE(actual, expected);
}

// Four columns: the fifth point merges them into two, the ninth again.
void TstControlChart::columnsMergeInPairs() {
    ColumnSeries series(4);
    for (int i = 0; i < 10; ++i)
        series.add(
            {i % 2 ? -double(i) : double(i), i == 0 ? std::nullopt : std::optional(i * 1.0)});
    series.mark(5, RuleFourOfFive);
    QCOMPARE(series.pointsPerColumn(), 4);
    QVERIFY(series.reduced());
    const std::vector<ColumnSeries::Column>& c = series.columns();
    QCOMPARE(int(c.size()), 3);
    const double expected[3][4] = {{-3, 2, 1, 3}, {-7, 6, 4, 7}, {-9, 8, 8, 9}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(c[i].low, expected[i][0]);
        QCOMPARE(c[i].high, expected[i][1]);
        QCOMPARE(c[i].rangeLow, expected[i][2]);
        QCOMPARE(c[i].rangeHigh, expected[i][3]);
        QCOMPARE(c[i].rules, i == 1 ? unsigned(RuleFourOfFive) : 0u);
    }
}

// A million points on a thousand columns: memory bound by the columns, and
// the extremes of the whole series kept.
void TstControlChart::columnsStayFlat() {
    ControlChart chart(1, 1000);
    for (int i = 0; i < 1000000; ++i)
        chart.add(i == 777777 ? 99.0 : double(i % 7));
    const ColumnSeries& d = chart.display();
    QVERIFY(d.columns().size() <= 1000);
    QCOMPARE(d.pointsPerColumn(), 1024);
    QCOMPARE(d.points(), 1000000);
    const auto& column = d.columns()[777777 / 1024];
    QCOMPARE(column.high, 99.0);
    QVERIFY(column.rules & RuleBeyond3Sigma);
    QVERIFY(chart.breaks().size() <= ControlChart::kListedBreaks);
}

QTEST_APPLESS_MAIN(TstControlChart)
#include "tst_controlchart.moc"
