// SPDX-License-Identifier: GPL-3.0-or-later
// The roll graph: limits, zoom range, colour and analogue envelopes as plain
// functions, the sample history, and the strip chart and displays on the real panels.
#include "app/shell.h"
#include "core/viewmodel.h"
#include "helptoggle.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/stripchart.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/rollgraph.h"
#include "views/sensor.h"

#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests the roll graph on two levels. Hand-built parameter blocks and live values go straight into
// the model, envelope and history functions, and the results are compared with worked numbers. The
// panel tests write to the shared sensor() instead, call frame() to record one sample and redraw,
// then read back the strip chart, its axis and the number displays. sensor(), displays() and
// forms() outlive a single test, so init() has to bring them to a known state first.
constexpr uint32_t kGreen = kInToleranceColour, kRed = kOutOfToleranceColour;
constexpr uint16_t kPixels = 4096;

StripChartCtrl* chart() {
    return forms().main.GRAPHRaw;
}

// Trace t (1 … 6) of the history, oldest sample first.
std::vector<double> historyTrace(int t) {
    std::vector<double> values;
    // The history is one flat array, sample after sample with six values each: trace 4 of sample 2
    // is at 2 * 6 + 4 - 1 = 15.
    for (int s = 0; s < kRollSamples; ++s)
        values.push_back(displays().rollHistory[s * kRollTraces + t - 1]);
    return values;
}

// Plays one measurement. The value must be in sensor().live first, since noteRollSample() takes no
// argument, and the sample must be noted before the redraw that is to show it.
void frame(uint16_t mvalue) {
    sensor().live.Mvalue = mvalue;
    noteRollSample();
    showRollGraph();
}

} // namespace

class TstRollgraph : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Qt Test runs this before every test function and every data row. The panels are loaded once
    // and then reused, so widget state carries over unless it is reset here.
    void init() {
        setProjectDir(dir.path());
        if (!panelsLoaded()) QVERIFY(LoadPanels());
        // chartShowsTheHistory() needs an all-zero history, and the axis rows need teach value 512
        // and tolerance 100.
        resetConsoleState();
        sensor().parameter.para0[HardwareMode] = 0; // tolerances from the parameter block
        sensor().parameter.para0[AnalogOutMode] = 0;
        setValue(forms().main.TOGGButtonZoom, false);
    }

    // The limits are teach value ± tolerance: 512 ± 100 gives 612 and 412. The zoom range takes in
    // both limits and the measured value, plus a margin: at 800 it ends at 800 + 100 = 900, while
    // its start stays at 412 - 100 = 312.
    void model_data() {
        QTest::addColumn<int>("hwMode");
        QTest::addColumn<int>("teach");
        QTest::addColumn<int>("tolerance"); // both Upper- and Lower-Tolerance
        QTest::addColumn<int>("mvalue");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("zoomLow");
        QTest::addColumn<int>("zoomHigh");
        QTest::addColumn<uint>("colour");
        QTest::newRow("inside") << 0 << 512 << 100 << 520 << 612 << 412 << 312 << 712 << kGreen;
        QTest::newRow("far above") << 0 << 512 << 100 << 800 << 612 << 412 << 312 << 900 << kRed;
        QTest::newRow("far below") << 0 << 512 << 100 << 200 << 612 << 412 << 100 << 712 << kRed;
        // With a narrow band the two margins differ: 10 beyond the limit (482 - 10 = 472), but 60
        // beyond the value outside the band (600 + 60 = 660).
        QTest::newRow("narrow band, above")
            << 0 << 512 << 30 << 600 << 542 << 482 << 472 << 660 << kRed;
        QTest::newRow("narrow band, below")
            << 0 << 512 << 30 << 400 << 542 << 482 << 340 << 552 << kRed;
        // 20 - 100 would be negative, so the lower limit and the zoom range both stop at 1. At the
        // other end they stop at 4095, one below kPixels.
        QTest::newRow("band past the start")
            << 0 << 20 << 100 << 20 << 120 << 1 << 1 << 220 << kGreen;
        QTest::newRow("band past the end")
            << 0 << 4050 << 100 << 4090 << 4095 << 3950 << 3850 << 4095 << kGreen;
        // Hardware-Mode 3: the sensor's tol (50) replaces the parameters (100).
        QTest::newRow("sensor's band")
            << 3 << 512 << 100 << 540 << 562 << 462 << 412 << 612 << kGreen;
    }
    void model() {
        QFETCH(int, hwMode);
        QFETCH(int, teach);
        QFETCH(int, tolerance);
        QFETCH(int, mvalue);
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(int, zoomLow);
        QFETCH(int, zoomHigh);
        QFETCH(uint, colour);
        ParameterBlock block = defaultParameters();
        block.para0[HardwareMode] = uint16_t(hwMode);
        block.para0[AnalogOutMode] = 0;
        block.para0[TeachValue] = uint16_t(teach);
        block.para0[UpperTolerance] = block.para0[LowerTolerance] = uint16_t(tolerance);
        LiveValues v;
        v.Mvalue = uint16_t(mvalue);
        // Set in every row, so the rows with hwMode 0 also prove that tol is ignored there: they
        // expect 612, not 562.
        v.tol = 50;
        const RollGraphModel m = rollGraphModel(v, block, kPixels);
        QCOMPARE(m.limits.high, high);
        QCOMPARE(m.limits.low, low);
        QCOMPARE(m.zoom.low, zoomLow);
        QCOMPARE(m.zoom.high, zoomHigh);
        QCOMPARE(toleranceColour(mvalue, m.limits), colour);
        // A sample starts with upper limit, lower limit and teach value. The other three all equal
        // Mvalue because the analogue mode is 0.
        const RollSample sample{double(high),   double(low),    double(teach),
                                double(mvalue), double(mvalue), double(mvalue)};
        QCOMPARE(m.sample, sample);
    }

    // The mode decides which side leaves the measured value 500: mode 1 raises the upper side to
    // anaMax, 2 lowers the lower side to anaMin, 3 does both.
    void envelopes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("anaMin");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        // Mvalue 500, anaMax 900.
        QTest::newRow("0 value") << 0 << 100 << 500 << 500;
        QTest::newRow("1 maximum") << 1 << 100 << 500 << 900;
        QTest::newRow("2 minimum") << 2 << 100 << 100 << 500;
        // A minimum of 4095 counts as none recorded, so the lower side drops to 1.
        QTest::newRow("2 no minimum yet") << 2 << 4095 << 1 << 500;
        QTest::newRow("3 both") << 3 << 100 << 100 << 900;
        QTest::newRow("other mode") << 7 << 100 << 4095 << 1;
    }
    void envelopes() {
        QFETCH(int, mode);
        QFETCH(int, anaMin);
        QFETCH(int, lower);
        QFETCH(int, upper);
        LiveValues v;
        v.Mvalue = 500;
        v.anaMax = 900;
        v.anaMin = uint16_t(anaMin);
        const Envelopes e = analogEnvelopes(uint16_t(mode), v, kPixels);
        QCOMPARE(e.lower, lower);
        QCOMPARE(e.upper, upper);
    }

    void historyKeepsTheLatestSamples() {
        RollHistory history{};
        // One push more than the 100 samples that fit, so exactly the oldest must drop out. The
        // opposite signs tell the first value of a sample from its last.
        for (int k = 1; k <= kRollSamples + 1; ++k)
            pushRollSample(history, {double(k), 0, 0, 0, 0, double(-k)});
        QCOMPARE(history[0], 2.0); // sample 1 has gone
        QCOMPARE(history[history.size() - kRollTraces], 101.0);
        QCOMPARE(history.back(), -101.0);
        RollHistory fresh{};
        pushRollSample(fresh, {1, 2, 3, 4, 5, 6});
        QVERIFY(
            std::all_of(fresh.begin(), fresh.end() - kRollTraces, [](double v) { return v == 0; }));
        QCOMPARE(fresh[fresh.size() - 3], 4.0);
    }

    // The chart shows exactly the history, one point per sample, the newest
    // at the left: zero lines at first, and no sample twice however long it runs.
    void chartShowsTheHistory() {
        for (uint16_t m = 1; m <= 3; ++m)
            frame(m);
        StripChartCtrl* c = chart();
        QCOMPARE(c->traceCount(), kRollTraces);
        QCOMPARE(c->pointsPerScreen(), kRollSamples);
        QVERIFY(c->newestAtLeft());
        std::vector<double> expected(kRollSamples, 0.0);
        // Three of 100 samples are filled. traceValues() returns the oldest first, so they take
        // the last three places although the chart draws the newest at the left.
        expected[97] = 1;
        expected[98] = 2;
        expected[99] = 3;
        QCOMPARE(c->traceValues(4), expected);
        // These 150 samples push out everything before them; the last 100 of 10 … 159 start at 60.
        for (int m = 10; m < 160; ++m)
            frame(uint16_t(m));
        for (int t = 1; t <= kRollTraces; ++t)
            QCOMPARE(c->traceValues(t), historyTrace(t));
        QCOMPARE(c->traceValues(4).front(), 60.0);
        QCOMPARE(c->traceValues(4).back(), 159.0);
        QCOMPARE(c->traceValues(3).back(), 512.0); // teach value
        const QColor green(0, 0x80, 0), red(0xFF, 0, 0);
        const QColor colours[] = {green, green, Qt::black, red, red, red};
        for (int t = 1; t <= kRollTraces; ++t)
            QCOMPARE(c->traceColour(t), colours[t - 1]);
    }

    void axisAndColour_data() {
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<int>("mvalue");
        QTest::addColumn<double>("yLow");
        QTest::addColumn<double>("yHigh");
        QTest::addColumn<QColor>("text");
        const QColor green(0, 0x80, 0), red(0xFF, 0, 0);
        // Without zoom the axis stays at 0 … 4096 even for a value out of band; only the text
        // colour reacts.
        QTest::newRow("zoom off") << false << 520 << 0.0 << 4096.0 << green;
        QTest::newRow("zoom off, out of band") << false << 800 << 0.0 << 4096.0 << red;
        QTest::newRow("zoom on") << true << 520 << 312.0 << 712.0 << green;
        QTest::newRow("zoom on, out of band") << true << 800 << 312.0 << 900.0 << red;
    }
    void axisAndColour() {
        QFETCH(bool, zoom);
        QFETCH(int, mvalue);
        QFETCH(double, yLow);
        QFETCH(double, yHigh);
        QFETCH(QColor, text);
        // Has to come before frame(), because the axis is checked after that single redraw.
        setValue(forms().main.TOGGButtonZoom, zoom);
        frame(uint16_t(mvalue));
        QCOMPARE(chart()->axisRange(VAL_LEFT_YAXIS), (AxisRange{yLow, yHigh}));
        for (QWidget* display :
             std::initializer_list<QWidget*>{forms().main.PIXELVALUE, forms().main.MMVALUE})
            QCOMPARE(display->palette().color(QPalette::Text), text);
    }

    void toleranceDisplays_data() {
        QTest::addColumn<int>("hwMode");
        QTest::addColumn<double>("upperMm");
        QTest::addColumn<double>("lowerMm");
        // um-Slope 2048: 2 µm per pixel; tol 50, Upper 100, Lower 50.
        QTest::newRow("parameters") << 0 << 0.2 << 0.1;
        // Only the upper side tells the two sources apart: tol gives 50 * 2 µm = 0.1 mm, the
        // parameter would give 0.2 mm. The lower side is 50 pixels either way.
        QTest::newRow("sensor's band") << 3 << 0.1 << 0.1;
    }
    void toleranceDisplays() {
        QFETCH(int, hwMode);
        QFETCH(double, upperMm);
        QFETCH(double, lowerMm);
        sensor().parameter.para0[HardwareMode] = uint16_t(hwMode);
        sensor().parameter.para0[UpperTolerance] = 100;
        sensor().parameter.para0[LowerTolerance] = 50;
        sensor().parameter.umSlope = 2048;
        sensor().live.tol = 50;
        frame(512);
        QCOMPARE(forms().main.TOLHIGH->value(), upperMm);
        QCOMPARE(forms().main.TOLLOW->value(), lowerMm);
    }

    void help_data() {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QPlainTextEdit*>("box");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("text");
        const QRect zoom = boundingRect(forms().mainPanel, forms().main.TOGGButtonZoom);
        const QRect roll = boundingRect(forms().mainPanel, forms().main.GRAPHRaw);
        // The box starts 10 pixels past the button; left + width is used because QRect::right() is
        // one less. The cast is needed because Qt Test wants the exact type of the column.
        QTest::newRow("zoom toggle")
            << static_cast<QWidget*>(forms().main.TOGGButtonZoom) << forms().main.HelpText1
            << QPoint(zoom.left() + zoom.width() + 10, zoom.top() - 10)
            << "ZOOM-TOGGLE-BUTTON:\nActivate / Deactivate automatic\nzoom function for y-axis "
               "of \nmeasurement-values. RUN-mode";
        QTest::newRow("roll graph")
            << static_cast<QWidget*>(forms().main.GRAPHRaw) << forms().main.HelpText2
            << QPoint(roll.left() + 80, roll.top() + 40)
            << "ROLL-GRAPH-WINDOW:\nVisualizes the actual measurement value\nin pixel. The Graph "
               "is displayed in a\n'roll-mode', the latest value is rolling from\nthe left "
               "(index=100) to the right.\nThe baudrate of the serial rs232-interface\nlimits "
               "the update-rate of this graph.";
    }
    void help() {
        QFETCH(QWidget*, control);
        QFETCH(QPlainTextEdit*, box);
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        checkHelpToggle(control, box, at, text);
    }
};

QTEST_MAIN(TstRollgraph)
#include "tst_rollgraph.moc"
