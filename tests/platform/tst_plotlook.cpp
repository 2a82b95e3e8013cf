// SPDX-License-Identifier: GPL-3.0-or-later
// Graphs that read: ticks at the ends, off-scale marks, the shaded band, the
// key, colours from the palette and pens that follow the pixel ratio.
#include "platform/graph.h"
#include "platform/stripchart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts the pixels of exactly this colour. The mask drops the alpha byte, so 0xFF0000 matches an
// opaque red pixel stored as 0xFFFF0000. A pixel blended by antialiasing differs in its lower
// bytes and is not counted. A part that reaches beyond the image is clipped first, and one wholly
// outside gives 0.
int countColour(const QImage& image, const QRect& part, QRgb colour) {
    int n = 0;
    const QRect r = part.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// Window and Base get different greys, so backgroundFollowsThePalette() can tell the surroundings
// from the plot area.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::WindowText, Qt::white);
    return p;
}
} // namespace

class TstPlotLook : public QObject {
    Q_OBJECT
  private slots:
    void ticksIncludeTheEnds_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("pixel 1 ... 4096") << 1.0 << 4096.0;
        QTest::newRow("samples ago 0 ... 99") << 0.0 << 99.0;
        QTest::newRow("around zero") << -50.0 << 50.0;
        QTest::newRow("a fraction") << 0.5 << 1.5;
    }
    void ticksIncludeTheEnds() {
        QFETCH(double, min);
        QFETCH(double, max);
        const std::vector<double> ticks = axisTicksWithEnds({min, max}, 5);
        // The checks below read ticks[1], ticks[2] and the last but one. QVERIFY leaves the
        // function on failure, so a shorter list never reaches them.
        QVERIFY(ticks.size() >= 3);
        QCOMPARE(ticks.front(), min);
        QCOMPARE(ticks.back(), max);
        QVERIFY(std::is_sorted(ticks.begin(), ticks.end()));
        // Equal neighbours cover all duplicates only because the list was just found to be sorted.
        QVERIFY(std::adjacent_find(ticks.begin(), ticks.end()) == ticks.end());
        // std::find compares exactly: a zero tick that carries a rounding residue from added steps
        // would fail here.
        if (min <= 0 && max >= 0)
            QVERIFY(std::find(ticks.begin(), ticks.end(), 0.0) != ticks.end());
        // No round tick crowds an end label.
        const double step = ticks[2] - ticks[1];
        // With a step of 20 on 0 ... 99, a last round tick at 80 is 19 from the end and passes the
        // limit of 7; one at 95 would be only 4 away and fail.
        QVERIFY(ticks[1] - min > 0.35 * step);
        QVERIFY(max - ticks[ticks.size() - 2] > 0.35 * step);
    }

    // A zoomed value beyond the range leaves a triangle at that edge, at its x.
    void offScaleValueIsMarked_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("top");
        QTest::newRow("above") << 25.0 << true;
        QTest::newRow("below") << -7.0 << false;
    }
    void offScaleValueIsMarked() {
        QFETCH(double, value);
        QFETCH(bool, top);
        StripChartCtrl s;
        s.resize(400, 200);
        s.setPointsPerScreen(100);
        // The newest sample is the last one in the array, so this puts v[99] at the left end,
        // where the mark is looked for.
        s.setNewestAtLeft(true);
        s.setTraceColour(1, QColor(0xFF0000));
        s.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        std::vector<double> v(100, kNaN); // nothing else drawn in red
        v[99] = value;                    // the newest sample: left end
        s.PlotStripChart(v.data(), 100);
        const QImage image = s.grab().toImage();
        const QRectF area = s.currentMapping().area;
        const int edge = int(top ? area.top() : area.bottom());
        // The box runs from 6 pixels left of the plot area to 8 inside it, and 12 pixels to either
        // side of the edge, so the triangle is found whichever side of the edge it is drawn on.
        const QRect nearEdge(int(area.left()) - 6, edge - 12, 14, 24);
        QVERIFY(countColour(image, nearEdge, 0xFF0000) > 10);
        // The right half must stay free of red, which shows that the mark sits at its sample's x
        // and is not drawn along the edge.
        const QRect farRight(int(area.center().x()), int(area.top()), int(area.width() / 2),
                             int(area.height()));
        QCOMPARE(countColour(image, farRight, 0xFF0000), 0);
    }

    void toleranceBandIsShaded() {
        StripChartCtrl s;
        s.resize(400, 200);
        s.setTraceCount(2);
        s.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        std::vector<double> v;
        // Values are interleaved, one per trace for each point: 200 values make 100 points, with
        // trace 1 at 8 and trace 2 at 2.
        for (int i = 0; i < 100; ++i)
            v.insert(v.end(), {8.0, 2.0});
        s.PlotStripChart(v.data(), int(v.size()));
        // The value 5 lies midway between the traces, so neither line touches the pixel that is
        // compared.
        const QPointF inside = s.currentMapping().map(50, 5);
        const QColor base = s.palette().color(QPalette::Base);
        // The pixel has to show the plain base colour before the band is set; otherwise the change
        // seen afterwards would prove nothing.
        QCOMPARE(s.grab().toImage().pixelColor(inside.toPoint()), base);
        QCOMPARE(s.setBand(2, 1, QColor(0, 128, 0, 48)), 0);
        const QColor shaded = s.grab().toImage().pixelColor(inside.toPoint());
        QVERIFY(shaded != base);
        // The band colour is translucent, so the base shows through. Over white, alpha 48 leaves
        // red at about 207 and green at about 231.
        QVERIFY(shaded.green() > shaded.red());
        // Only two traces were set up, so trace 3 is refused with -1.
        QCOMPARE(s.setBand(3, 1, Qt::green), -1);
    }

    void keyTakesARowAboveThePlot() {
        GraphCtrl g;
        g.resize(400, 120);
        const QImage without = g.grab().toImage();
        const double before = g.currentMapping().area.top();
        g.setKey({{"shadow", QColor(0xFF0000), KeyShape::Box}});
        const QRectF area = g.currentMapping().area;
        QVERIFY(area.top() > before);
        const QImage image = g.grab().toImage();
        QVERIFY(countColour(image, QRect(0, 0, 400, int(area.top())), 0xFF0000) > 20);
        // The same strip in the picture taken before setKey() holds no red, so the red counted
        // above comes from the key.
        QCOMPARE(countColour(without, QRect(0, 0, 400, int(area.top())), 0xFF0000), 0);
    }

    // A dark desktop theme: the plot and its surroundings take its colours.
    void backgroundFollowsThePalette() {
        GraphCtrl g;
        g.resize(300, 150);
        g.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 0, 10);
        g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        const QImage light = g.grab().toImage(); // the axes are kept as a picture from here on
        // The grab above has already filled the kept picture. Were it not renewed on a palette
        // change, the next grab would still show the light axes.
        g.setPalette(darkPalette());
        const QImage image = g.grab().toImage();
        QVERIFY(image != light);
        const QRectF area = g.currentMapping().area;
        // The centre is the point 5, 5 of the axes, where a grid line could run; three pixels off
        // in both directions the background is read instead.
        QCOMPARE(image.pixelColor(area.center().toPoint() + QPoint(3, 3)),
                 QColor(0x10, 0x10, 0x10));
        QCOMPARE(image.pixelColor(1, 1), QColor(0x20, 0x20, 0x20));
    }

    // At a pixel ratio of 2 a trace is two device pixels thick, not one.
    void pensScaleWithThePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << qreal(1);
        QTest::newRow("2") << qreal(2);
    }
    void pensScaleWithThePixelRatio() {
        QFETCH(qreal, ratio);
        GraphCtrl g;
        g.resize(300, 150);
        g.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 0, 10);
        g.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10);
        const double x[] = {0, 10};
        // A level trace crosses a pixel column once, so the red pixels in that column are its
        // thickness. The value 5.3 keeps it off a round axis value.
        const double y[] = {5.3, 5.3};
        g.PlotXY(x, y, 2, QColor(0xFF0000));
        // The image is sized in device pixels, 600 x 300 at a ratio of 2, while the ratio set on
        // it lets the widget paint in its own 300 x 150 coordinates.
        QImage image(g.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        g.render(&image);
        // The mapping is in widget coordinates, but countColour() indexes device pixels, hence the
        // factor.
        const int column = int(g.currentMapping().area.center().x() * ratio);
        QCOMPARE(countColour(image, QRect(column, 0, 1, image.height()), 0xFF0000), int(ratio));
    }
};

QTEST_MAIN(TstPlotLook)
#include "tst_plotlook.moc"
