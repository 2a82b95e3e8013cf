// SPDX-License-Identifier: GPL-3.0-or-later
// Histogram bins over whole measuring steps, the counts in them, and the
// fitted normal curve on the bars' scale.
#include "core/histogram.h"

#include <QTest>

#include <cmath>
#include <numbers>

class TstHistogram : public QObject {
    Q_OBJECT
  private slots:
    void layout_data();
    void layout();
    void counts();
    void normalCurve();
};

void TstHistogram::layout_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("bins");
    QTest::newRow("one value") << 5.0 << 5.0 << qint64(1) << 1.0 << 4.5 << 1.0 << 1;
    QTest::newRow("100 values over 0 .. 99: 10 bins of 10")
        << 0.0 << 99.0 << qint64(100) << 1.0 << -0.5 << 10.0 << 10;
    QTest::newRow("narrow span: one step per bin")
        << 0.0 << 3.0 << qint64(10000) << 1.0 << -0.5 << 1.0 << 4;
    QTest::newRow("resolution 0 taken as 1")
        << 0.0 << 3.0 << qint64(10000) << 0.0 << -0.5 << 1.0 << 4;
    QTest::newRow("a million values: about 50 bins")
        << 0.0 << 1000.0 << qint64(1000000) << 1.0 << -0.5 << 20.0 << 51;
    QTest::newRow("few values: at least 5 bins")
        << 0.0 << 10.0 << qint64(4) << 0.5 << -0.25 << 2.0 << 6;
    QTest::newRow("negative micrometres")
        << -60.0 << -41.0 << qint64(400) << 1.0 << -60.5 << 1.0 << 20;
}

void TstHistogram::layout() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(qint64, count);
    QFETCH(double, resolution);
    QFETCH(double, start);
    QFETCH(double, width);
    QFETCH(int, bins);
    const HistogramLayout l = histogramLayout(low, high, count, resolution);
    QCOMPARE(l.start, start);
    QCOMPARE(l.width, width);
    QCOMPARE(l.bins, bins);
    // Every value from low to high has a bin, none lies on an edge.
    QVERIFY(l.edge(0) < low && l.edge(l.bins) > high);
}

void TstHistogram::counts() {
    Histogram h(histogramLayout(0, 9, 10, 1)); // 5 bins of 2, from -0.5
    QCOMPARE(h.layout().bins, 5);
    for (double v : {0.0, 1.0, 1.0, 2.0, 9.0, 8.0, -1.0, 10.0, 11.0})
        h.add(v);
    QCOMPARE(h.counts(), (std::vector<int64_t>{3, 1, 0, 0, 2}));
    QCOMPARE(h.below(), 1);
    QCOMPARE(h.above(), 2);
    QCOMPARE(h.layout().centre(4), 8.5);
}

// The peak is count x width / (s sqrt(2 pi)); one s off it falls to e^-1/2;
// the curve's area is that of the bars.
void TstHistogram::normalCurve() {
    const auto curve = ::normalCurve(10.0, 2.0, 1000, 0.5, 0.0, 20.0, 401);
    QCOMPARE(curve.size(), size_t(401));
    QCOMPARE(curve.front().first, 0.0);
    QCOMPARE(curve.back().first, 20.0);
    const double peak = 1000 * 0.5 / (2.0 * std::sqrt(2 * std::numbers::pi));
    QVERIFY(std::abs(curve[200].second - peak) < 1e-12 * peak);
    QVERIFY(std::abs(curve[160].second - peak * std::exp(-0.5)) < 1e-12 * peak);
    QVERIFY(std::abs(curve[240].second - curve[160].second) < 1e-12 * peak);
    double area = 0.0;
    for (size_t i = 1; i < curve.size(); ++i)
        area += 0.05 * (curve[i].second + curve[i - 1].second) / 2;
    QVERIFY(std::abs(area / 0.5 - 1000) < 1.0);
    QVERIFY(::normalCurve(10.0, 0.0, 1000, 0.5, 0.0, 20.0, 401).empty());
    QVERIFY(::normalCurve(10.0, 2.0, 1000, 0.5, 0.0, 20.0, 1).empty());
}

QTEST_APPLESS_MAIN(TstHistogram)
#include "tst_histogram.moc"
