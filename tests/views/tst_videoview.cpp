// SPDX-License-Identifier: GPL-3.0-or-later
// The video view: marker, tolerance limits and colour, bar graph model,
// evaluation window clamps and binarisation as plain functions; then the bar
// graph, the value displays, the video graph and the callbacks on the real panels.
#include "app/shell.h"
#include "core/viewmodel.h"
#include "helptoggle.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "ui/forms.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Held as uint32_t so that the values go straight into the uint column of limitsAndColour; Qt Test
// checks the type of a value streamed into a row against the column's type.
constexpr uint32_t kGreen = kInToleranceColour, kRed = kOutOfToleranceColour;

// Describes a line that is 4096 pixels long and by default evaluated over its full length. The
// clamp tests use that default, while barGraph() passes its own pixB and pixE, because marker,
// shadow and window limits depend on them.
SensorGeometry line(uint16_t pixB = 1, uint16_t pixE = 4096) {
    SensorGeometry g;
    g.pixB = pixB;
    g.pixE = pixE;
    g.ccdvirtpixel = 4096;
    return g;
}

// Turns the windows into one flat list of from, to, from, to, so that a wrong count and a wrong
// position both show up in a single compare. Entries from windowCount on are not read, so whatever
// they hold cannot fail a test.
QList<int> flatten(const BarGraphModel& m) {
    QList<int> spans;
    for (int i = 0; i < m.windowCount; ++i)
        spans << m.windows[i].from << m.windows[i].to;
    return spans;
}

// The displays signal in or out of tolerance through the Text role of their palette, so the colour
// is read there and not from rendered pixels.
QColor textColour(const QWidget* display) {
    return display->palette().color(QPalette::Text);
}

// The index is the position in plotHandles(), not a handle. In the video graph 0 is the profile
// and 1 the threshold line. at() needs an existing index, so check plotCount() first when a plot
// may be absent.
std::vector<double> plotY(GraphCtrl* g, int index) {
    std::vector<double> y;
    for (const QPointF& p : g->plot(g->plotHandles().at(index))->points)
        y.push_back(p.y());
    return y;
}

} // namespace

// Table-driven tests: a slot ending in _data builds the rows and its partner runs once per row.
// The plain functions are tested with local inputs, whereas the panel tests write to the shared
// sensor() and forms() objects and then call the drawing function or the callback. That state
// outlives a test, so a panel test has to set the inputs it depends on, beyond what init() resets.
class TstVideoview : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Qt Test calls this before each test function and again before each data row. The panels are
    // loaded and shown just once, on the first call, and later calls only reset shared state. When
    // a QVERIFY here fails, the test it prepares is not run.
    void init() {
        // Points the project directory at a temporary one before the panels load. The directory
        // lives as long as the test object and is removed with it.
        setProjectDir(dir.path());
        if (!panelsLoaded()) {
            QVERIFY(LoadPanels());
            showPanels(); // help boxes are placed from the laid-out window
            QVERIFY(QTest::qWaitForWindowExposed(forms().mainPanel));
        }
        resetConsoleState();
        // The panel tests expect the x axis to span 1 to 4096, so the evaluated range goes back to
        // the full line length here.
        sensor().geometry.pixE = sensor().geometry.ccdvirtpixel;
        sensor().parameter.para0[HardwareMode] = 0; // tolerances from the parameter block
    }

    // Edges are pixel numbers and 0 stands for an edge that was not found. The centre of 300 and
    // 701 is 500, because integer division drops the half. With one edge missing the centre is not
    // halved, which would give 150 for 300 and 0, but falls back to pixel 1.
    void marker_data() {
        QTest::addColumn<int>("evalMode");
        QTest::addColumn<int>("ledge");
        QTest::addColumn<int>("redge");
        QTest::addColumn<int>("marker");
        QTest::newRow("left edge") << 0 << 300 << 700 << 300;
        QTest::newRow("right edge") << 1 << 300 << 700 << 700;
        QTest::newRow("centre") << 2 << 300 << 701 << 500;
        QTest::newRow("other mode: centre") << 5 << 300 << 700 << 500;
        QTest::newRow("no right edge") << 2 << 300 << 0 << 1;
        QTest::newRow("no left edge") << 3 << 0 << 700 << 1;
    }
    void marker() {
        QFETCH(int, evalMode);
        QFETCH(int, ledge);
        QFETCH(int, redge);
        QFETCH(int, marker);
        QCOMPARE(markerPosition(evalMode, ledge, redge), marker);
    }

    // The output display shows what the mode selects, the span with its sign:
    // after a reset of the extremes the minimum may lie above the maximum.
    void outputValueByMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("shown");
        QTest::newRow("0 value") << 0 << 900 << 100 << 520;
        QTest::newRow("1 maximum") << 1 << 900 << 100 << 900;
        QTest::newRow("2 minimum") << 2 << 900 << 100 << 100;
        QTest::newRow("3 span") << 3 << 900 << 100 << 800;
        QTest::newRow("3 span, minimum above maximum") << 3 << 100 << 900 << -800;
        QTest::newRow("3 span, widest negative") << 3 << 0 << 65535 << -65535;
        QTest::newRow("other value") << 4 << 900 << 100 << 520;
    }
    // Checks the same number twice: first as the return value of outputValue(), then as read back
    // from the display after a redraw. The second check catches a display that cannot show a
    // negative span.
    void outputValueByMode() {
        QFETCH(int, mode);
        QFETCH(int, maximum);
        QFETCH(int, minimum);
        QFETCH(int, shown);
        sensor().live.Mvalue = 520;
        sensor().live.anaMax = uint16_t(maximum);
        sensor().live.anaMin = uint16_t(minimum);
        sensor().parameter.para0[AnalogOutMode] = uint16_t(mode);
        QCOMPARE(outputValue(sensor().parameter.para0[AnalogOutMode], sensor().live), shown);
        PlotVIDEOBarGraph();
        QCOMPARE(forms().main.OUTVALUE->value(), shown);
    }

    // The limits belong to the band: with teach value 512 and tolerance 100, 612 and 412 are
    // green, 613 and 411 red. Hardware modes 1 and 3 take the sensor's tol of 50 instead, so 600
    // lies above 562 and turns red, while mode 2 ignores tol and keeps 600 green.
    void limitsAndColour_data() {
        QTest::addColumn<int>("hwMode");
        QTest::addColumn<int>("teach");
        QTest::addColumn<int>("tol");
        QTest::addColumn<int>("mvalue");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<uint>("colour");
        // Upper and Lower-Tolerance are 100 in every row.
        QTest::newRow("inside") << 0 << 512 << 0 << 520 << 612 << 412 << kGreen;
        QTest::newRow("on the high limit") << 0 << 512 << 0 << 612 << 612 << 412 << kGreen;
        QTest::newRow("on the low limit") << 0 << 512 << 0 << 412 << 612 << 412 << kGreen;
        QTest::newRow("above") << 0 << 512 << 0 << 613 << 612 << 412 << kRed;
        QTest::newRow("below") << 0 << 512 << 0 << 411 << 612 << 412 << kRed;
        QTest::newRow("mode 1: sensor's tol") << 1 << 512 << 50 << 600 << 562 << 462 << kRed;
        QTest::newRow("mode 3: sensor's tol") << 3 << 512 << 50 << 540 << 562 << 462 << kGreen;
        QTest::newRow("mode 2: parameters") << 2 << 512 << 50 << 600 << 612 << 412 << kGreen;
        // Teach-Value below the lower tolerance: the low limit stays on the
        // line instead of wrapping round and flagging every value.
        QTest::newRow("band past the start") << 0 << 20 << 0 << 50 << 120 << 1 << kGreen;
        // 4050 + 100 would be 4150; the high limit stops at 4095, one below the line length of
        // 4096 passed in.
        QTest::newRow("band past the end") << 0 << 4050 << 0 << 4095 << 4095 << 3950 << kGreen;
    }
    // Chains the three functions as they depend on each other: activeTolerances() picks the
    // source, toleranceLimits() turns it into a clamped band and toleranceColour() judges the
    // value. The block is a local copy of the defaults, so nothing reaches the shared sensor
    // state.
    void limitsAndColour() {
        QFETCH(int, hwMode);
        QFETCH(int, teach);
        QFETCH(int, tol);
        QFETCH(int, mvalue);
        ParameterBlock block = defaultParameters();
        block.para0[HardwareMode] = uint16_t(hwMode);
        block.para0[UpperTolerance] = block.para0[LowerTolerance] = 100;
        const Limits limits = toleranceLimits(teach, activeTolerances(block, tol), 4096);
        QFETCH(int, high);
        QCOMPARE(limits.high, high);
        QFETCH(int, low);
        QCOMPARE(limits.low, low);
        QFETCH(uint, colour);
        QCOMPARE(toleranceColour(mvalue, limits), colour);
    }

    // For an edge mode the window is the teach value minus the lower and plus the upper tolerance:
    // 512 gives 492 to 552. The last two rows cut it to the line: 10 - 20 becomes 1, and 4080 + 40
    // becomes 4096.
    void barGraph_data() {
        QTest::addColumn<int>("evalMode");
        QTest::addColumn<int>("ledge");
        QTest::addColumn<int>("redge");
        QTest::addColumn<int>("edcnt");
        QTest::addColumn<int>("mvstart"); // mvend is 15
        QTest::addColumn<int>("teach");   // upper tolerance 40, lower 20
        QTest::addColumn<int>("pixB");
        QTest::addColumn<int>("pixE");
        QTest::addColumn<int>("marker");
        QTest::addColumn<QList<int>>("shadow");
        QTest::addColumn<QList<int>>("windows");
        QTest::newRow("left edge, two edges") << 0 << 300 << 700 << 2 << 0 << 512 << 1 << 4096
                                              << 300 << QList{300, 700} << QList{492, 552};
        // Width mode draws a window around both expected edges, half the taught width either side
        // of the marker: 500 - 200 = 300 and 500 + 200 = 700. Half of each tolerance applies per
        // edge, mirrored so that the upper one points outwards: 300 - 20 to 300 + 10, and 700 - 10
        // to 700 + 20.
        QTest::newRow("width: two windows") << 2 << 300 << 700 << 2 << 0 << 400 << 1 << 4096 << 500
                                            << QList{300, 700} << QList{280, 310, 690, 720};
        QTest::newRow("width: no edge, no window")
            << 2 << 0 << 0 << 0 << 0 << 400 << 1 << 4096 << 1 << QList<int>{} << QList<int>{};
        // With a single edge the shadow has only one known end, and mvstart against mvend decides
        // the side. Here 10 is below 15, so it runs from the edge to pixE; in the next row 20 is
        // above 15, so it runs from the start of the line to the edge.
        QTest::newRow("single edge, shadow to the end")
            << 0 << 800 << 0 << 1 << 10 << 512 << 1 << 4000 << 800 << QList{800, 4000}
            << QList{492, 552};
        QTest::newRow("single edge, shadow from the start")
            << 0 << 800 << 0 << 1 << 20 << 512 << 1 << 4000 << 800 << QList{1, 800}
            << QList{492, 552};
        // markerPosition() gives 1 for the missing edge, which is then raised to pixB = 50. The
        // windows are laid out from the raised marker: 50 + 200 - 10 = 240 and 50 + 200 + 20 =
        // 270.
        QTest::newRow("missing edge raised to pixB")
            << 2 << 300 << 0 << 1 << 10 << 400 << 50 << 4096 << 50 << QList{300, 4096}
            << QList{1, -140, 240, 270};
        // Only the marker is limited to pixE. The shadow keeps the measured edges, so it still
        // ends at 3000 although the evaluation ends at 2048.
        QTest::newRow("marker lowered to pixE") << 1 << 100 << 3000 << 2 << 0 << 512 << 1 << 2048
                                                << 2048 << QList{100, 3000} << QList{492, 552};
        QTest::newRow("window before the line") << 0 << 300 << 700 << 2 << 0 << 10 << 1 << 4096
                                                << 300 << QList{300, 700} << QList{1, 50};
        QTest::newRow("window past the line") << 0 << 300 << 700 << 2 << 0 << 4080 << 1 << 4096
                                              << 300 << QList{300, 700} << QList{4060, 4096};
    }
    // Upper and lower tolerance differ on purpose in effect: with 40 and 20 a swapped pair moves
    // the window and fails. Hardware mode 0 makes these block values count instead of the sensor's
    // tol.
    void barGraph() {
        QFETCH(int, evalMode);
        LiveValues v;
        QFETCH(int, ledge);
        v.Ledge = uint16_t(ledge);
        QFETCH(int, redge);
        v.Redge = uint16_t(redge);
        QFETCH(int, edcnt);
        v.edcnt = uint16_t(edcnt);
        QFETCH(int, mvstart);
        v.mvstart = uint16_t(mvstart);
        v.mvend = 15;
        ParameterBlock block = defaultParameters();
        block.para0[EvalMode] = uint16_t(evalMode);
        QFETCH(int, teach);
        block.para0[TeachValue] = uint16_t(teach);
        block.para0[HardwareMode] = 0;
        block.para0[UpperTolerance] = 40;
        block.para0[LowerTolerance] = 20;
        QFETCH(int, pixB);
        QFETCH(int, pixE);
        const BarGraphModel m = barGraphModel(v, block, line(pixB, pixE));
        QFETCH(int, marker);
        QCOMPARE(m.marker, marker);
        QFETCH(QList<int>, shadow);
        QFETCH(QList<int>, windows);
        // Without a shadow its coordinates carry no meaning, so they are replaced by an empty list
        // before the compare.
        const QList<int> drawn = m.hasShadow ? QList{m.shadow.from, m.shadow.to} : QList<int>{};
        QCOMPARE(drawn, shadow);
        QCOMPARE(flatten(m), windows);
    }

    // The begin is pulled back to 4095 when it lies past the line, and the end is raised to 2 when
    // it lies below, so a corrected value leaves a pixel for the other limit. A begin of exactly
    // 4096 counts as inside and is returned unchanged with clamped false.
    void evalWindowClamps_data() {
        QTest::addColumn<bool>("begin");
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("clamped");
        QTest::newRow("E-BEG below the line") << true << 0 << 1 << true;
        QTest::newRow("E-BEG past the line") << true << 5000 << 4095 << true;
        QTest::newRow("E-BEG inside") << true << 2000 << 2000 << false;
        QTest::newRow("E-BEG on the last pixel") << true << 4096 << 4096 << false;
        QTest::newRow("E-END past the line") << false << 5000 << 4096 << true;
        QTest::newRow("E-END below the line") << false << 0 << 2 << true;
        QTest::newRow("E-END inside") << false << 3000 << 3000 << false;
    }
    // The clamped flag is checked with the value because the panel callback behaves differently
    // for a corrected entry; see evalFieldsOnPanel().
    void evalWindowClamps() {
        QFETCH(int, entered);
        QFETCH(bool, begin);
        const EvalEdit e = begin ? clampEvalBegin(entered, line()) : clampEvalEnd(entered, line());
        QFETCH(int, value);
        QCOMPARE(e.value, value);
        QFETCH(bool, clamped);
        QCOMPARE(e.clamped, clamped);
    }

    // Tells which of the two live value fields follows the measurement. With no step ticked it is
    // object 2. The switch adds object 2 to step 1 only with firmware 313; with 310 it has no
    // effect.
    void calibrationLiveFields_data() {
        QTest::addColumn<bool>("step1");
        QTest::addColumn<bool>("step2");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("object1");
        QTest::addColumn<bool>("object2");
        QTest::newRow("no step: object 2") << false << false << false << 310 << false << true;
        QTest::newRow("step 1") << true << false << false << 310 << true << false;
        QTest::newRow("both steps") << true << true << false << 310 << true << true;
        QTest::newRow("switch, firmware 313") << true << false << true << 313 << true << true;
        QTest::newRow("switch, other firmware") << true << false << true << 310 << true << false;
    }
    void calibrationLiveFields() {
        QFETCH(bool, step1);
        QFETCH(bool, step2);
        QFETCH(bool, switchOn);
        QFETCH(int, firmware);
        const CalibrationFields f = calibrationFields(step1, step2, switchOn, uint16_t(firmware));
        QFETCH(bool, object1);
        QCOMPARE(f.object1, object1);
        QFETCH(bool, object2);
        QCOMPARE(f.object2, object2);
    }

    // 40 percent of 1024 is 409.6 and is cut to 409. Samples at 408 and 409 give 0 and 410 gives
    // 1023, so a sample must exceed the threshold to count as high, and high is one less than the
    // full scale passed in.
    void binarisedProfile() {
        const uint16_t level = thresholdLevel(1024, 40);
        QCOMPARE(level, uint16_t(409));
        VideoArray threshold;
        threshold.fill(level);
        VideoArray profile{};
        profile[0] = 408;
        profile[1] = 409;
        profile[2] = 410;
        profile[3] = 1024;
        binarise(profile, threshold, 1024);
        QCOMPARE((std::vector<int>(profile.begin(), profile.begin() + 5)),
                 (std::vector<int>{0, 0, 1023, 1023, 0}));
    }

    // The bar graph on the panel: one shadow, one window, the three cursors,
    // and nothing left over from the previous frame.
    void barGraphOnPanel() {
        sensor().live.Ledge = 300;
        sensor().live.Redge = 700;
        sensor().live.edcnt = 2;
        sensor().live.Mvalue = 500;
        sensor().parameter.para0[EvalMode] = 0; // marks the left edge
        sensor().parameter.para0[EvalBegin] = 5;
        sensor().parameter.para0[EvalEnd] = 4000;
        // Drawn twice in a row: plots that were added without removing the previous ones would
        // make the count 4 instead of 2.
        PlotVIDEOBarGraph();
        PlotVIDEOBarGraph();
        GraphCtrl* bar = forms().main.BARGRAPH;
        QCOMPARE(bar->plotCount(), 2);
        // Handles come in drawing order, shadow first and window second. Their heights overlap
        // between 0.25 and 0.35, so the order decides which one is visible there.
        const GraphPlot* shadow = bar->plot(bar->plotHandles()[0]);
        QCOMPARE(shadow->rect, QRectF(QPointF(300, 0.25), QPointF(700, 1.0)));
        QCOMPARE(shadow->fill, QColor(0xFF, 0, 0));
        const GraphPlot* window = bar->plot(bar->plotHandles()[1]);
        // Teach value 512 and tolerances of 100 are not set in this test; they come from the
        // parameters left by the reset in init(). A change of those defaults moves this window.
        QCOMPARE(window->rect, QRectF(QPointF(412, 0.0), QPointF(612, 0.35)));
        QCOMPARE(window->fill, QColor(0, 0xFF, 0));
        // Cursor 1 is the marker, here the left edge, cursor 2 the evaluation begin and cursor 3
        // its end. A redraw puts them at height 0.75.
        QCOMPARE(QPointF(bar->cursor(1).x, bar->cursor(1).y), QPointF(300, 0.75));
        QCOMPARE(QPointF(bar->cursor(2).x, bar->cursor(2).y), QPointF(5, 0.75));
        QCOMPARE(QPointF(bar->cursor(3).x, bar->cursor(3).y), QPointF(4000, 0.75));
        QCOMPARE(bar->axisRange(VAL_XAXIS), (AxisRange{1, 4096}));
    }

    void displaysOnPanel() {
        // Replaces the whole struct, so it has to stand before the assignments to single fields
        // below. The positional values depend on the order of the members in LiveValues.
        sensor().live = LiveValues{300, 700, 520, 2048};
        sensor().live.tol = 500;
        sensor().live.anaMax = 900;
        sensor().live.anaMin = 100;
        sensor().live.slopeL = 11;
        sensor().live.slopeR = 12;
        sensor().parameter.para0[AnalogOutMode] = 3;
        // Mode 1 makes the sensor's tol of 500 the active tolerance. Both tolerance displays
        // therefore show the same 1.0, which fits 500 * 2048 / 1024 / 1000 with the slope set
        // below.
        sensor().parameter.para0[HardwareMode] = 1;
        sensor().parameter.umSlope = 2048;
        setValue(forms().calib.CheckStep1, true);
        setValue(forms().calib.CheckStep2, false);
        // Only step 1 is ticked, so the second live field must stay untouched; the 7 would be
        // overwritten by 520 if it were not.
        setValue(forms().calib.LIVEVALUE2, 7);
        noteMeasurement(); // the displays are neutral until a measurement arrives
        PlotVIDEOBarGraph();
        QCOMPARE(forms().main.LEFTEDGE->value(), 300);
        QCOMPARE(forms().main.RIGHTEDGE->value(), 700);
        QCOMPARE(forms().main.PIXELVALUE->value(), 520);
        QCOMPARE(forms().main.OUTVALUE->value(), 800);
        QCOMPARE(forms().main.MAXVALUE->value(), 900);
        QCOMPARE(forms().main.MINVALUE->value(), 100);
        QCOMPARE(forms().main.MMVALUE->value(), 2.048);
        QCOMPARE(forms().main.TOLHIGH->value(), 1.0);
        QCOMPARE(forms().main.TOLLOW->value(), 1.0);
        QCOMPARE(forms().calib.SLOPELEFT->value(), 11);
        QCOMPARE(forms().calib.SLOPERIGHT->value(), 12);
        QCOMPARE(forms().calib.LIVEVALUE1->value(), 520);
        QCOMPARE(forms().calib.LIVEVALUE2->value(), 7);
        // Teach 512 ± 500 from the sensor: inside, so green text.
        QCOMPARE(textColour(forms().main.PIXELVALUE), QColor(0, 0x80, 0));
        QCOMPARE(textColour(forms().main.MMVALUE), QColor(0, 0x80, 0));
        // 512 + 500 = 1012 is the last value inside the band, so 1013 is the first one that turns
        // both texts red.
        sensor().live.Mvalue = 1013;
        PlotVIDEOBarGraph();
        QCOMPARE(textColour(forms().main.PIXELVALUE), QColor(0xFF, 0, 0));
        QCOMPARE(textColour(forms().main.MMVALUE), QColor(0xFF, 0, 0));
    }

    // Which threshold the profile is binarised against and which line is drawn.
    void videoUpdate_data() {
        QTest::addColumn<int>("thdMode");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("line");
        // Profile 150; fixed line 100, stored curve 200, dynamic curve 300.
        QTest::newRow("FIXED") << 0 << false << 150 << 100;
        QTest::newRow("FIXED, RAW") << 0 << true << 1023 << 100;
        QTest::newRow("AUTO") << 1 << false << 150 << 200;
        QTest::newRow("AUTO, RAW") << 1 << true << 0 << 300;
    }
    void videoUpdate() {
        // Sets both the high level of the binarised profile, 1023, and the upper end of the y
        // axis, 1024.
        sensor().geometry.ADCMAX = 1024;
        sensor().video.adcbuf.fill(150);
        sensor().video.thdArray.fill(100);
        sensor().video.thdArrayEE.fill(200);
        sensor().video.thdArrayDYN.fill(300);
        QFETCH(int, thdMode);
        setValue(forms().para2.DROPvthdmode, thdMode);
        QFETCH(bool, raw);
        setValue(forms().main.TOGGButtonRaw, raw ? 1 : 0);
        updateVideoView();
        // Released before the first compare, because a failing QCOMPARE returns at once and would
        // leave the button pressed for the tests that follow.
        setValue(forms().main.TOGGButtonRaw, false);
        GraphCtrl* g = forms().main.GRAPHVideo;
        // The graph is reused from row to row, so a count of 2 also shows that the previous
        // profile and line were removed.
        QCOMPARE(g->plotCount(), 2);
        QFETCH(int, sample);
        QCOMPARE(plotY(g, 0), std::vector<double>(256, sample));
        QFETCH(int, line);
        QCOMPARE(plotY(g, 1), std::vector<double>(256, line));
        QCOMPARE(g->plot(g->plotHandles()[0])->colour, QColor(0xFF, 0, 0));
        QCOMPARE(g->plot(g->plotHandles()[1])->colour, QColor(0, 0x80, 0));
        // The graph has 256 points across a line of 4096 pixels, so x positions come from xArray
        // and not from the point index.
        QCOMPARE(g->plot(g->plotHandles()[1])->points.back().x(), sensor().geometry.xArray[255]);
        QCOMPARE(g->axisRange(VAL_XAXIS), (AxisRange{1, 4096}));
        QCOMPARE(g->axisRange(VAL_LEFT_YAXIS), (AxisRange{1, 1024}));
    }

    // Without a new profile the line comes from the fixed array in FIXED mode and from the stored
    // curve in AUTO mode.
    void storedThresholdRedraw_data() {
        QTest::addColumn<int>("thdMode");
        QTest::addColumn<int>("line");
        QTest::newRow("FIXED") << 0 << 100;
        QTest::newRow("AUTO") << 1 << 200;
    }
    // The redraw must also refresh what surrounds the line: the y axis follows the new ADCMAX of
    // 4096 and the pixel display takes over the current 321.
    void storedThresholdRedraw() {
        sensor().geometry.ADCMAX = 4096;
        sensor().video.thdArray.fill(100);
        sensor().video.thdArrayEE.fill(200);
        sensor().live.Mvalue = 321;
        QFETCH(int, thdMode);
        setValue(forms().para2.DROPvthdmode, thdMode);
        redrawStoredThreshold();
        GraphCtrl* g = forms().main.GRAPHVideo;
        QFETCH(int, line);
        QCOMPARE(plotY(g, 1), std::vector<double>(256, line));
        QCOMPARE(g->axisRange(VAL_LEFT_YAXIS), (AxisRange{1, 4096}));
        QCOMPARE(forms().main.PIXELVALUE->value(), 321);
    }

    // The 7 marks arrays nobody has written to. Committing the button in the off state must keep
    // it; committing it in the on state refills both lines from their percentages of ADCMAX: 40
    // percent of 1024 gives 409 for the fixed line and 50 percent gives 512 for the dynamic one.
    void rawToggleResetsLines() {
        sensor().geometry.ADCMAX = 1024;
        sensor().parameter.para1[VideoThdFix] = 40;
        sensor().parameter.para1[VideoThdAuto] = 50;
        sensor().video.thdArray.fill(7);
        sensor().video.thdArrayDYN.fill(7);
        setValue(forms().main.TOGGButtonRaw, false);
        CallCtrlCallback(forms().main.TOGGButtonRaw, EVENT_COMMIT);
        QCOMPARE(sensor().video.thdArray[0], uint16_t(7)); // switching off changes nothing
        setValue(forms().main.TOGGButtonRaw, true);
        CallCtrlCallback(forms().main.TOGGButtonRaw, EVENT_COMMIT);
        // The button is put back before the checks so that a failure here cannot leave RAW
        // switched on. The arrays keep the values the callback wrote.
        setValue(forms().main.TOGGButtonRaw, false);
        QVERIFY(std::all_of(sensor().video.thdArray.begin(), sensor().video.thdArray.end(),
                            [](uint16_t v) { return v == 409; }));
        QVERIFY(std::all_of(sensor().video.thdArrayDYN.begin(), sensor().video.thdArrayDYN.end(),
                            [](uint16_t v) { return v == 512; }));
    }

    // An entry that had to be corrected is written to the parameter word at once. An accepted one,
    // such as 2000, only appears in the field and the word keeps its 7.
    void evalFieldsOnPanel_data() {
        QTest::addColumn<bool>("begin");
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("stored"); // the parameter word held 7 before
        QTest::newRow("E-BEG clamped") << true << 0 << 1 << 1;
        QTest::newRow("E-BEG accepted, stored later") << true << 2000 << 2000 << 7;
        QTest::newRow("E-END clamped") << false << 0 << 2 << 2;
        QTest::newRow("E-END past the line") << false << 5000 << 4096 << 4096;
    }
    void evalFieldsOnPanel() {
        QFETCH(bool, begin);
        QSpinBox* field = begin ? forms().main.NEDITEdgeLeft : forms().main.NEDITEdgeRight;
        // A reference to the live parameter word, not a copy, so the compare after the callback
        // sees what the callback wrote.
        uint16_t& word = sensor().parameter.para0[begin ? EvalBegin : EvalEnd];
        word = 7;
        QFETCH(int, entered);
        setValue(field, entered);
        CallCtrlCallback(field, EVENT_COMMIT);
        QFETCH(int, shown);
        QCOMPARE(field->value(), shown);
        QFETCH(int, stored);
        QCOMPARE(int(word), stored);
        // The cursor follows the field even when the word has not been stored yet. The callback
        // places it at height 1.0, unlike the 0.75 of a full redraw.
        const GraphCursor c = forms().main.BARGRAPH->cursor(begin ? 2 : 3);
        QCOMPARE(QPointF(c.x, c.y), QPointF(shown, 1.0));
    }

    // The expected positions are computed from the layout while the rows are built, so the panels
    // must be loaded and laid out by then. Fixed coordinates would break with another font or
    // style.
    void help_data() {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QPlainTextEdit*>("box");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("text");
        const QRect left = boundingRect(forms().mainPanel, forms().main.NEDITEdgeLeft);
        const QRect right = boundingRect(forms().mainPanel, forms().main.NEDITEdgeRight);
        // The help for both video graphs is placed relative to GRAPHRaw, whichever of the two
        // graphs it was called from.
        const QRect roll = boundingRect(forms().mainPanel, forms().main.GRAPHRaw);
        const QString video = QStringLiteral(
            "VIDEO-GRAPH-WINDOW:\nVisualizes the actual video signal\nof the CCD-sensor. The "
            "video signal\nrepresents the analog-value of each pixel.\nBecause of the limited "
            "baudrate of the\nserial RS232 interface, the graph is\nrefreshed slowly.\n");
        // The cast is needed because the column holds QWidget* and a row value must have exactly
        // that type. QRect::right() is left + width - 1, hence the + 1 before the gap of 10 pixels
        // to the right of the field.
        QTest::newRow("E-BEG") << static_cast<QWidget*>(forms().main.NEDITEdgeLeft)
                               << forms().main.HelpText1
                               << QPoint(left.right() + 1 + 10, left.top() - 20)
                               << "E-BEG:\nSet evaluation begin at the ORVAN sensor\nEvaluation "
                                  "starts with this pixel ...";
        // The right field has its box on the left side: its own width plus 100 pixels before its
        // left border.
        QTest::newRow("E-END") << static_cast<QWidget*>(forms().main.NEDITEdgeRight)
                               << forms().main.HelpText1
                               << QPoint(right.left() - right.width() - 100, right.top() - 20)
                               << "E-END:\nSet evaluation end at the ORVAN sensor\nEvaluation "
                                  "ends with this pixel ...";
        QTest::newRow("video graph")
            << static_cast<QWidget*>(forms().main.GRAPHVideo) << forms().main.HelpText2
            << QPoint(roll.left() + 80, roll.top() + 40) << video;
        QTest::newRow("second video graph")
            << static_cast<QWidget*>(forms().main.GRAPHData) << forms().main.HelpText2
            << QPoint(roll.left() + 80, roll.top() + 40) << video;
    }
    void help() {
        QFETCH(QWidget*, control);
        QFETCH(QPlainTextEdit*, box);
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        checkHelpToggle(control, box, at, text);
    }
};

// Creates the application object the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstVideoview)
#include "tst_videoview.moc"
