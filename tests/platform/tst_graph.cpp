// SPDX-License-Identifier: GPL-3.0-or-later
// The graph and strip-chart controls: retained plots and their handles,
// cursors, axis scaling, scroll order, painting, and the array shift.
#include "core/arrays.h"
#include "platform/graph.h"
#include "platform/stripchart.h"

#include <QImage>
#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    // Only grows here; a test sets it back to 0 once its window is on screen, so that the paints
    // of showing it do not count.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on to the widget, which still paints; true would swallow the very
        // paints being counted.
        return false;
    }
};

// Scans part row by row and stops at the first pixel of exactly this colour, so a shade blended by
// smoothing does not match. The mask drops alpha: 0xFF0000 finds the opaque pixel 0xFFFF0000.
// QRect's bottom() and right() are the last pixels inside, hence the <= in both loops. An empty
// part yields false, and part must lie within the image.
bool hasColour(const QImage& image, const QRect& part, QRgb colour) {
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

} // namespace

// Drives the graph, the strip chart and the array shift through their public calls, and checks
// what they return, keep and paint. Qt Test runs each slot on its own, and a slot with a _data
// twin once per row of the table that the twin fills. Every test builds its own controls and the
// class has no fields, so no test depends on another or on their order. A new test needs both its
// declaration among the private slots and its definition below.
class TestGraph : public QObject {
    Q_OBJECT
  private slots:
    void plotsKeepTheirDataUnderHandles();
    void invalidPlotsAreRefused_data();
    void invalidPlotsAreRefused();
    void deleteOneOrAll();
    void cursors();
    void manualScaling_data();
    void manualScaling();
    void refusedScalingKeepsTheAxis();
    void autoScalingFollowsFiniteData();
    void ticks_data();
    void ticks();
    void plotCallsDoNotPaintEach();
    void graphRendersAndDescribesItself();

    void stripChartScrollsOldestFirst();
    void stripChartKeepsOnlyOneScreen();
    void stripChartSettingsThatKeepOrClear();
    void stripChartDrawsNewestAtLeft();
    void stripChartRendersOddValues();

    void shift_data();
    void shift();
    void shiftIntoAnotherArray();
};

void TestGraph::plotsKeepTheirDataUnderHandles() {
    GraphCtrl g;
    const double x[] = {1, 2, 3};
    const double y[] = {10, 20, 30};
    const std::uint16_t video[] = {0, 1023, 65535};
    const int curve = g.PlotXY(x, y, 3, Qt::red);
    const int raw = g.PlotXY(x, video, 3, QColor(0x008000), VAL_FAT_LINE);
    const int bar = g.PlotRectangle(700, 1.0, 300, 0.25, Qt::red, Qt::red);
    // A handle must be positive, since -1 reports a refused plot and, given to DeleteGraphPlot,
    // means all plots.
    QVERIFY(curve > 0 && raw > 0 && bar > 0);
    QCOMPARE(g.plotHandles(), (std::vector<int>{curve, raw, bar}));

    const GraphPlot* p = g.plot(raw);
    QVERIFY(p);
    QCOMPARE(p->kind, PLOT_XY);
    QCOMPARE(p->points.size(), std::size_t(3));
    QCOMPARE(p->points[2], QPointF(3, 65535)); // unsigned, not wrapped to -1
    QCOMPARE(p->colour, QColor(0x008000));
    QCOMPARE(p->style, int(VAL_FAT_LINE));

    const GraphPlot* r = g.plot(bar);
    QCOMPARE(r->kind, PLOT_RECTANGLE);
    // The corners went in as (700, 1.0) and (300, 0.25), right before left. The plot keeps them
    // sorted, with left 300 and width 400, so nothing that reads the rectangle meets a negative
    // width.
    QCOMPARE(r->rect, QRectF(QPointF(300, 0.25), QPointF(700, 1.0)));
    QCOMPARE(r->fill, QColor(Qt::red));
}

void TestGraph::invalidPlotsAreRefused_data() {
    QTest::addColumn<bool>("withX");
    QTest::addColumn<bool>("withY");
    QTest::addColumn<int>("n");
    QTest::newRow("no x") << false << true << 3;
    QTest::newRow("no y") << true << false << 3;
    QTest::newRow("no points") << true << true << 0;
    QTest::newRow("negative count") << true << true << -5;
}

void TestGraph::invalidPlotsAreRefused() {
    QFETCH(bool, withX);
    QFETCH(bool, withY);
    QFETCH(int, n);
    GraphCtrl g;
    const double v[] = {1, 2, 3};
    // Each row spoils one argument and leaves the others valid, so a refusal can only come from
    // that one. A count above 3 must not be added here, as v holds three values.
    QCOMPARE(g.PlotXY(withX ? v : nullptr, withY ? v : nullptr, n, Qt::red), -1);
    // A refused plot must leave nothing behind, not even an empty entry.
    QCOMPARE(g.plotCount(), 0);
    QCOMPARE(g.PlotRectangle(0, 0, kNaN, 1, Qt::red, Qt::red), -1);
    QCOMPARE(g.PlotRectangle(0, 0, kInf, 1, Qt::red, Qt::red), -1);
    QCOMPARE(g.plotCount(), 0);
}

void TestGraph::deleteOneOrAll() {
    GraphCtrl g;
    // The invalid colour given last is no ground for refusal: all three calls must give real
    // plots, or the list of handles below would not match.
    const int a = g.PlotRectangle(0, 0, 1, 1, Qt::green, QColor());
    const int b = g.PlotRectangle(2, 0, 3, 1, Qt::green, QColor());
    const int c = g.PlotRectangle(4, 0, 5, 1, Qt::green, QColor());
    g.DeleteGraphPlot(b);
    QCOMPARE(g.plotHandles(), (std::vector<int>{a, c}));
    QVERIFY(!g.plot(b));
    g.DeleteGraphPlot(b);     // already gone
    g.DeleteGraphPlot(12345); // never existed
    QCOMPARE(g.plotCount(), 2);

    // A deleted plot's handle is not handed out again.
    const int d = g.PlotRectangle(6, 0, 7, 1, Qt::green, QColor());
    QVERIFY(d != a && d != b && d != c);

    g.SetGraphCursor(1, 3, 0.5);
    // Here -1 stands for every plot, unlike the unknown handles above, which change nothing.
    g.DeleteGraphPlot(-1);
    QCOMPARE(g.plotCount(), 0);
    QVERIFY(g.cursor(1).shown); // cursors are not plots
}

void TestGraph::cursors() {
    GraphCtrl g;
    QVERIFY(!g.cursor(1).shown);
    // Cursors are numbered from 1 to kCursors, both included. The calls try both ends, then the
    // numbers just outside and a negative one; 0 reports success and -1 a refusal.
    QCOMPARE(g.SetGraphCursor(1, 500, 0.75), 0);
    QCOMPARE(g.SetGraphCursor(GraphCtrl::kCursors, 4096, 1.0), 0);
    QCOMPARE(g.SetGraphCursor(0, 1, 1), -1);
    QCOMPARE(g.SetGraphCursor(GraphCtrl::kCursors + 1, 1, 1), -1);
    QCOMPARE(g.SetGraphCursor(-1, 1, 1), -1);
    // Setting a colour does not show the cursor: cursor 2 gets magenta here and is still hidden
    // below.
    QCOMPARE(g.setCursorColour(2, Qt::magenta), 0);
    QCOMPARE(g.setCursorColour(99, Qt::magenta), -1);

    const GraphCursor c = g.cursor(1);
    QVERIFY(c.shown);
    QCOMPARE(c.x, 500.0);
    QCOMPARE(c.y, 0.75);
    QVERIFY(!g.cursor(2).shown);
    QCOMPARE(g.cursor(2).colour, QColor(Qt::magenta));
    QCOMPARE(g.cursor(GraphCtrl::kCursors).x, 4096.0);
    // Reading a cursor number out of range gives a hidden cursor and is no error, whereas setting
    // one returns -1.
    QVERIFY(!g.cursor(0).shown);
    QVERIFY(!g.cursor(GraphCtrl::kCursors + 1).shown);
}

void TestGraph::manualScaling_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("shownMin");
    QTest::addColumn<double>("shownMax");
    QTest::newRow("CCD line") << 1.0 << 4096.0 << 1.0 << 4096.0;
    QTest::newRow("bar band") << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("ends swapped") << 712.0 << 312.0 << 312.0 << 712.0;
    // Equal ends leave a range without width, so half a unit is added on each side: 100 becomes
    // 99.5 to 100.5.
    QTest::newRow("empty range widened") << 100.0 << 100.0 << 99.5 << 100.5;
    QTest::newRow("negative") << -180.0 << -80.0 << -180.0 << -80.0;
}

void TestGraph::manualScaling() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, shownMin);
    QFETCH(double, shownMax);
    GraphCtrl g;
    StripChartCtrl s;
    const double x[] = {0, 10000};
    g.PlotXY(x, x, 2, Qt::red); // data far outside must not matter
    // Both controls go through their common base. The casts give the braced list one element type,
    // without which the loop does not compile.
    for (PlotWidget* w : {static_cast<PlotWidget*>(&g), static_cast<PlotWidget*>(&s)}) {
        QCOMPARE(w->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, min, max), 0);
        QCOMPARE(w->axisMode(VAL_LEFT_YAXIS), int(VAL_MANUAL));
        QCOMPARE(w->axisRange(VAL_LEFT_YAXIS), (AxisRange{shownMin, shownMax}));
    }
    QCOMPARE(g.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, min, max), 0);
    QCOMPARE(g.axisRange(VAL_XAXIS), (AxisRange{shownMin, shownMax}));
}

void TestGraph::refusedScalingKeepsTheAxis() {
    GraphCtrl g;
    // A valid range comes first, so that each refused call below has something it could spoil.
    // They fail in turn on a NaN end, an infinite end, the axis number and the mode.
    g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, 1024);
    QCOMPARE(g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, kNaN, 10), -1);
    QCOMPARE(g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, kInf), -1);
    QCOMPARE(g.SetAxisScalingMode(7, VAL_MANUAL, 0, 1), -1);
    QCOMPARE(g.SetAxisScalingMode(VAL_LEFT_YAXIS, 5, 0, 1), -1);
    QCOMPARE(g.axisMode(VAL_LEFT_YAXIS), int(VAL_MANUAL));
    QCOMPARE(g.axisRange(VAL_LEFT_YAXIS), (AxisRange{1, 1024}));
}

void TestGraph::autoScalingFollowsFiniteData() {
    GraphCtrl g;
    QCOMPARE(g.axisMode(VAL_XAXIS), int(VAL_AUTOSCALE));
    QCOMPARE(g.axisRange(VAL_XAXIS), AxisRange{}); // nothing drawn yet
    // The points are (5, -3), (6, inf), (NaN, 2) and (8, 4), and the bar spans 1 to 3 by 0.25 to
    // 9. The finite ends are thus 1 and 8 across, from bar and curve, and -3 and 9 upwards; one
    // NaN or infinity let in would ruin the range.
    const double x[] = {5, 6, kNaN, 8};
    const double y[] = {-3, kInf, 2, 4};
    g.PlotXY(x, y, 4, Qt::red);
    g.PlotRectangle(1, 0.25, 3, 9, Qt::red, Qt::red);
    QCOMPARE(g.axisRange(VAL_XAXIS), (AxisRange{1, 8}));
    QCOMPARE(g.axisRange(VAL_LEFT_YAXIS), (AxisRange{-3, 9}));

    // Back to automatic after a manual range: min and max are ignored.
    g.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 0, 100);
    // The same NaN ends would be refused in manual mode.
    QCOMPARE(g.SetAxisScalingMode(VAL_XAXIS, VAL_AUTOSCALE, kNaN, kNaN), 0);
    QCOMPARE(g.axisRange(VAL_XAXIS), (AxisRange{1, 8}));

    StripChartCtrl s;
    s.setPointsPerScreen(101);
    // Two equal samples leave the y axis without width, so it is widened by 0.5 each way, to 6.5
    // and 7.5. The 101 points of a screen lie at 0 to 100.
    const double v[] = {7, 7};
    s.PlotStripChart(v, 2);
    QCOMPARE(s.axisRange(VAL_XAXIS), (AxisRange{0, 100})); // the whole screen, not 2 points
    QCOMPARE(s.axisRange(VAL_LEFT_YAXIS), (AxisRange{6.5, 7.5}));
}

// Ticks fall on multiples of a round step inside the range, not on its ends: 312 to 712 starts at
// 400. From 0 to 1 a maxTicks of 5 still expects six marks, because the step of 0.2 makes five
// intervals and both ends are multiples of it.
void TestGraph::ticks_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("CCD line") << 1.0 << 4096.0 << 5 << std::vector<double>{1000, 2000, 3000, 4000};
    QTest::newRow("bar band") << 0.0 << 1.0 << 5 << std::vector<double>{0, 0.2, 0.4, 0.6, 0.8, 1.0};
    QTest::newRow("across zero") << -0.3 << 0.3 << 3 << std::vector<double>{-0.2, 0, 0.2};
    QTest::newRow("zoom band") << 312.0 << 712.0 << 4 << std::vector<double>{400, 500, 600, 700};
}

void TestGraph::ticks() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, maxTicks);
    QFETCH(std::vector<double>, expected);
    const std::vector<double> t = axisTicks({min, max}, maxTicks);
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
    // index below within expected. The small tolerance is there since multiples of 0.2 have no
    // exact binary form.
    QCOMPARE(t.size(), expected.size());
    for (std::size_t i = 0; i < t.size(); ++i)
        QVERIFY2(std::abs(t[i] - expected[i]) < 1e-12, qPrintable(QString::number(t[i])));
}

void TestGraph::plotCallsDoNotPaintEach() {
    GraphCtrl g;
    PaintCounter counter;
    g.installEventFilter(&counter);
    g.resize(400, 300);
    g.show();
    // The first paints come with the window's exposure, so they are waited for and processed
    // before the count restarts.
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCoreApplication::processEvents();
    counter.paints = 0;
    std::vector<double> x(256), y(256);
    for (int i = 0; i < 256; ++i)
        x[i] = i, y[i] = i % 17;
    // 100 frames of three changes each run without a return to the event loop. A control that
    // painted at once would have raised the count by the check after the loop; one that only asks
    // for an update has its requests merged into one or two paints.
    for (int frame = 0; frame < 100; ++frame) {
        g.DeleteGraphPlot(-1);
        g.PlotXY(x.data(), y.data(), 256, Qt::red);
        g.SetGraphCursor(1, frame, 0.5);
    }
    QCOMPARE(counter.paints, 0);
    // Waiting here runs the event loop, which delivers the pending paint.
    QTRY_VERIFY(counter.paints >= 1);
    QVERIFY(counter.paints <= 2);
}

void TestGraph::graphRendersAndDescribesItself() {
    GraphCtrl g;
    g.resize(500, 200);
    // Fixed ranges keep the bars in view. Automatic ones would stretch to the 1e300 of the curve
    // below and squeeze the bars to nothing.
    g.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, 1024);
    g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 1);
    g.setAxisCaption(VAL_XAXIS, QStringLiteral("pixel"));
    g.PlotRectangle(300, 0.25, 700, 1.0, QColor(0xFF0000), QColor(0xFF0000));
    // Overlaps the lower part of the red bar between 412 and 612; both colours must still be found
    // in the image.
    g.PlotRectangle(412, 0.0, 612, 0.35, QColor(0x00FF00), QColor(0x00FF00));
    // Beside one plain point there are a NaN, an infinity and two points that are finite but far
    // beyond any pixel coordinate, so testing for finite values alone does not keep them off the
    // painter.
    const double x[] = {1, kNaN, 3, 1e300, -1e300};
    const double y[] = {0.5, 0.5, kInf, 0.1, 1e300};
    g.PlotXY(x, y, 5, Qt::black);
    g.SetGraphCursor(1, 500, 0.75);
    g.SetGraphCursor(2, 1, 0.75);
    // grab() renders the widget without showing it. The image is in device pixels, so the size
    // check below holds for a pixel ratio of 1.
    const QImage image = g.grab().toImage();
    QCOMPARE(image.size(), QSize(500, 200));
    QVERIFY(hasColour(image, image.rect(), 0xFF0000));
    QVERIFY(hasColour(image, image.rect(), 0x00FF00));

    // Lets queued events run first, so that a description brought up to date by one of them is the
    // one read.
    QCoreApplication::processEvents();
    const QString description = g.accessibleDescription();
    QVERIFY2(description.contains(QStringLiteral("cursor 1 at 500")), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("bar from 300 to 700")), qPrintable(description));
}

void TestGraph::stripChartScrollsOldestFirst() {
    StripChartCtrl s;
    QCOMPARE(s.setTraceCount(2), 0);
    s.setPointsPerScreen(4);
    // Values are interleaved, one per trace and sample: trace 1 gets 1 and 2, trace 2 gets 10 and
    // 20.
    const double a[] = {1, 10, 2, 20};
    const double b[] = {3, 30, 4, 40, 5}; // the trailing 5 is half a sample
    QCOMPARE(s.PlotStripChart(a, 4), 2);
    QCOMPARE(s.PlotStripChart(b, 5), 2);
    QCOMPARE(s.traceValues(1), (std::vector<double>{1, 2, 3, 4}));
    QCOMPARE(s.traceValues(2), (std::vector<double>{10, 20, 30, 40}));
    const double c[] = {6, 60};
    s.PlotStripChart(c, 2);
    // The screen of four was full, so 1 drops out as 6 comes in. Had the odd 5 been kept for this
    // call, trace 1 would now end in 5.
    QCOMPARE(s.traceValues(1), (std::vector<double>{2, 3, 4, 6}));
    // Traces are numbered from 1 to the trace count; outside that the list is empty.
    QVERIFY(s.traceValues(3).empty());
    QVERIFY(s.traceValues(0).empty());
    QCOMPARE(s.PlotStripChart(nullptr, 4), -1);
    QCOMPARE(s.PlotStripChart(a, -1), -1);
    s.ClearStripChart();
    QVERIFY(s.traceValues(1).empty());
}

void TestGraph::stripChartKeepsOnlyOneScreen() {
    // The roll graph plots its whole 100-sample history of 6 values on each
    // frame; the screen must end up holding the newest samples, newest last.
    StripChartCtrl s;
    s.setTraceCount(6);
    s.setPointsPerScreen(100);
    std::vector<double> history(600, 0.0);
    for (int frame = 1; frame <= 3; ++frame) {
        // Shifts in place by one sample of six values: the oldest falls off the start and slots
        // 594 to 599 are free for the new one.
        Shift(history.data(), 600, -6, history.data());
        for (int k = 0; k < 6; ++k)
            history[594 + k] = frame * 100 + k;
        s.PlotStripChart(history.data(), 600);
    }
    // Trace 4 holds the values with k = 3, so frame 3 left 3 * 100 + 3 = 303 as its newest. The
    // three calls sent 300 samples, of which only the last 100 remain.
    const std::vector<double> measured = s.traceValues(4);
    QCOMPARE(measured.size(), std::size_t(100));
    QCOMPARE(measured[99], 303.0);
    QCOMPARE(measured[98], 203.0);
    QCOMPARE(measured[97], 103.0);
    QCOMPARE(measured[96], 0.0); // zero lines before the first samples
    QCOMPARE(s.traceValues(1)[99], 300.0);
}

void TestGraph::stripChartSettingsThatKeepOrClear() {
    StripChartCtrl s;
    s.setTraceCount(2);
    s.setPointsPerScreen(5);
    const double v[] = {1, 10, 2, 20, 3, 30, 4, 40};
    s.PlotStripChart(v, 8);
    // Settings applied again on every frame must not lose the chart.
    QCOMPARE(s.setTraceCount(2), 0);
    QCOMPARE(s.setPointsPerScreen(5), 0);
    QCOMPARE(s.traceValues(1).size(), std::size_t(4));

    // Shrinking the screen keeps the newest samples: 10, 20, 30, 40 becomes 30, 40. A screen of
    // one point is refused and leaves the 2 in force.
    QCOMPARE(s.setPointsPerScreen(2), 0);
    QCOMPARE(s.traceValues(2), (std::vector<double>{30, 40}));
    QCOMPARE(s.setPointsPerScreen(1), -1);
    QCOMPARE(s.pointsPerScreen(), 2);

    QCOMPARE(s.setTraceColour(2, QColor(0x008000)), 0);
    QCOMPARE(s.setTraceName(2, QStringLiteral("lower limit")), 0);
    QCOMPARE(s.setTraceColour(3, Qt::red), -1);
    QCOMPARE(s.traceName(2), QStringLiteral("lower limit"));

    // A real change of the trace count empties the chart, unlike setting the same count again.
    // Colours and names belong to the trace numbers and stay.
    QCOMPARE(s.setTraceCount(3), 0);
    QVERIFY(s.traceValues(1).empty());
    QCOMPARE(s.traceColour(2), QColor(0x008000)); // attributes survive
    QCOMPARE(s.setTraceCount(0), -1);
    QCOMPARE(s.setTraceCount(StripChartCtrl::kMaxTraces + 1), -1);
    // The refused counts, one below and one above the range, leave the last valid one.
    QCOMPARE(s.traceCount(), 3);
}

void TestGraph::stripChartDrawsNewestAtLeft() {
    StripChartCtrl s;
    s.resize(400, 200);
    s.setPointsPerScreen(101);
    s.setNewestAtLeft(true);
    s.setTraceColour(1, QColor(0xFF0000));
    s.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
    std::vector<double> v(101, 0.0);
    // Samples go in oldest first even when the newest is drawn at the left, so the last element is
    // the newest.
    v[100] = 9.0; // only the newest sample is high
    s.PlotStripChart(v.data(), 101);
    const QImage image = s.grab().toImage();
    const int mid = image.width() / 2;
    // A value of 9 on a scale of 0 to 10 lies in the top third, while the zeros run along the
    // bottom. Red may thus show up only in the half where the newest sample is drawn.
    const QRect upperLeft(0, 0, mid, image.height() / 3);
    const QRect upperRight(mid, 0, image.width() - mid, image.height() / 3);
    QVERIFY(hasColour(image, upperLeft, 0xFF0000));
    QVERIFY(!hasColour(image, upperRight, 0xFF0000));
}

void TestGraph::stripChartRendersOddValues() {
    StripChartCtrl s;
    s.resize(300, 150);
    s.setTraceCount(3);
    s.setTraceName(1, QStringLiteral("measured value"));
    // Automatic scaling over the widest finite values overflows the span.
    const double v[] = {kNaN, 1.7e308, -kInf, 5, -1.7e308, kInf};
    // Three traces make this two samples: (NaN, 1.7e308, -inf) and (5, -1.7e308, inf). Trace 2
    // alone spans 3.4e308, more than a double can hold. No pixels are checked, only that painting
    // ends with an image of the right size.
    s.PlotStripChart(v, 6);
    QCOMPARE(s.grab().size(), QSize(300, 150));
    QCoreApplication::processEvents();
    QVERIFY(s.accessibleDescription().contains(QStringLiteral("measured value")));
}

// A negative count moves the values towards index 0, a positive one towards the end, and freed
// places become 0. Counts of the length or more, either way, clear the array.
void TestGraph::shift_data() {
    QTest::addColumn<int>("shifts");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("towards the start") << -3 << std::vector<double>{4, 5, 6, 7, 8, 9, 0, 0, 0};
    QTest::newRow("towards the end") << 2 << std::vector<double>{0, 0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("none") << 0 << std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("whole length") << -9 << std::vector<double>(9, 0.0);
    QTest::newRow("beyond the length") << 50 << std::vector<double>(9, 0.0);
    // INT_MIN has no positive counterpart in an int, so a shift that simply negates its count
    // would overflow on this row.
    QTest::newRow("most negative") << INT_MIN << std::vector<double>(9, 0.0);
}

void TestGraph::shift() {
    QFETCH(int, shifts);
    QFETCH(std::vector<double>, expected);
    std::vector<double> a{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Input and output are the same array, so the copy must run in the order that does not
    // overwrite values still to be moved, and that order differs with the sign.
    QCOMPARE(Shift(a.data(), 9, shifts, a.data()), 0);
    QCOMPARE(a, expected);
}

void TestGraph::shiftIntoAnotherArray() {
    const double in[] = {1, 2, 3, 4};
    // Filled with 9 so that a place the shift failed to write would show; the last one must become
    // 0.
    double out[] = {9, 9, 9, 9};
    QCOMPARE(Shift(in, 4, -1, out), 0);
    QCOMPARE(std::vector<double>(out, out + 4), (std::vector<double>{2, 3, 4, 0}));
    QCOMPARE(in[0], 1.0);
    QCOMPARE(Shift(nullptr, 4, 1, out), -1);
    QCOMPARE(Shift(in, -1, 1, out), -1);
    // A length of 0 is valid and does nothing, whereas a negative length or a null input is
    // refused.
    QCOMPARE(Shift(in, 0, 1, out), 0);
}

// Widgets need a QApplication, which this macro creates; the GUILESS variant would not do.
QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
