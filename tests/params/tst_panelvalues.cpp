// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels: the refresh in limits, reading the panels back, the
// threshold slider in both modes, the tolerance reductions, the states that
// follow the values, and the profile read of the slider's click against the
// simulated sensor.
#include "link/simfixture.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>

namespace {

// The controls the rows below name; the panels are loaded only once a test
// has started, so rows name them by number.
enum RowControl {
    // These numbers index the array in rowControl(), so a new entry must go to the same position
    // in both lists.
    AverageRing,
    PowerSlider,
    ThresholdSlider,
    LowerToleranceField,
    CcdModeSwitch,
    TriggerRing,
    FilterRing,
    EvalBeginField,
    EvalEndField,
};

// The array is built on each call, when the panels exist. The index is not checked, so control has
// to be one of the RowControl values.
QWidget* rowControl(int control) {
    const PanelForms& f = forms();
    QWidget* const controls[] = {
        f.para1.DROPaverage,     f.para2.SLIDEpower,   f.para2.SLIDEVideoThreshold,
        f.para1.NEDITTolerance,  f.calib.BINSWopmode,  f.para2.DROP_TrigMode,
        f.para2.DROP_FilterType, f.main.NEDITEdgeLeft, f.main.NEDITEdgeRight,
    };
    return controls[control];
}

// The value a row's control shows: a ring's entry index, the number of a
// field or slider, a switch's 0 or 1.
int shownValue(int control) {
    QWidget* w = rowControl(control);
    if (auto* ring = qobject_cast<QComboBox*>(w)) return ring->currentIndex();
    if (auto* field = qobject_cast<QSpinBox*>(w)) return field->value();
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return slider->value();
    // Whatever is no ring, field or slider is taken for a button without a check. A row that names
    // another kind of control needs its own branch above.
    return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
}

// Searches the table by set and word number. The reference points into the table itself, and
// qFatal ends the program when nothing matches, so no return is needed after it.
const ParamWord& entryAt(int set, int index) {
    for (const ParamWord& e : paramTable)
        if (e.set == set && e.word == index) return e;
    qFatal("no parameter word %d/%d", set, index);
}

// Raises an edit as the control's own signals do.
void choose(QComboBox* ring, int index) {
    // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the user,
    // so the signal is raised by hand.
    ring->setCurrentIndex(index);
    emit ring->activated(index);
}

// What the calibration layouts change, in one comparable line.
QString calibLayout() {
    auto* step1 = forms().calib.CheckStep1;
    // isHidden reads the control's own flag. isVisible would also be false whenever the panel
    // around it is not on screen, and would say nothing about the layout.
    auto state = [](const QWidget* control) {
        return QString("%1%2").arg(control->isHidden() ? "hidden" : "shown",
                                   control->isEnabled() ? "" : "/dimmed");
    };
    const Ui::CalibPanel& f = forms().calib;
    // The order of the parts is the order of words in the expected strings: "DIAMETER-1 shown
    // shown shown hidden shown hidden" has step 1's text, both steps, REFVALUE1, SLOPELEFT,
    // DIAMMODE1 and DISTMODE. Changing it means changing those strings.
    return QStringList{step1->text(),      state(f.CheckStep1), state(f.CheckStep2),
                       state(f.REFVALUE1), state(f.SLOPELEFT),  state(f.DIAMMODE1),
                       state(f.DISTMODE)}
        .join(' ');
}

// Gives 0, 4, 8 and so on up to 1020, just below the ADCMAX of 1024 the tests use, so each
// position has its own value and a shifted curve would be noticed.
void fillRamp(std::array<uint16_t, 256>& a) {
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<uint16_t>(4 * i);
}

} // namespace

// The panels from forms() and the state from sensor() are shared by all tests, while init() and
// cleanup() start and stop the fixture around each row. A test therefore sets what it depends on,
// writes to the block or a control, runs SetPanelValues or GetPanelValues, and compares the other
// side. modeRing and toleranceEdits also rely on values of the block as init() leaves it.
class TstPanelValues : public QObject {
    Q_OBJECT
    SimFixture fx;

  private slots:
    // The fixture has to start first, because the threshold arrays are then reset with the fixed
    // threshold taken from the sensor's parameter block.
    void init() {
        fx.start();
        sensor().resetVideoArrays(sensor().parameter.para1[VideoThdFix]);
    }
    void cleanup() { fx.stop(); }

    // A right click toggles the help box beside the control, on the main
    // panel's coordinates; the lower tolerance's text depends on the firmware.
    void help_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("graphBox");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("title");
        QTest::newRow("average") << int(AverageRing) << 313 << true << 20 << "AVERAGE:";
        QTest::newRow("power") << int(PowerSlider) << 313 << false << 160 << "POWER:";
        QTest::newRow("threshold") << int(ThresholdSlider) << 313 << false << 35 << "V-THD:";
        QTest::newRow("lower, 313")
            << int(LowerToleranceField) << 313 << false << 20 << "TOLERANCE-LOW:";
        QTest::newRow("lower, 302")
            << int(LowerToleranceField) << 302 << false << 20 << "TOLERANCE-VALUE:";
        QTest::newRow("mode switch")
            << int(CcdModeSwitch) << 310 << false << 140 << "CCD-CALIBRATION-MODE:";
    }
    void help() {
        QFETCH(int, control);
        QFETCH(int, firmware);
        QFETCH(bool, graphBox);
        QFETCH(int, gap);
        QFETCH(QString, title);
        sensor().geometry.softversion = uint16_t(firmware);
        QPlainTextEdit* box = graphBox ? forms().main.HelpText2 : forms().main.HelpText1;
        // The box is hidden first, so finding it open afterwards proves that this click opened it;
        // on an open box the toggle would close it.
        box->setVisible(false);
        const int before = shownValue(control);
        CallCtrlCallback(rowControl(control), EVENT_RIGHT_CLICK);
        QVERIFY(!box->isHidden());
        QVERIFY(box->toPlainText().startsWith(title + '\n'));
        const QRect field = boundingRect(forms().mainPanel, rowControl(control));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. A field from x =
        // 100 with a width of 50 has right() 149, so a gap of 20 puts the box at x = 170, ten
        // pixels above the field's top.
        const QRect meant(QPoint(field.right() + 1 + gap, field.top() - 10), box->size());
        // The box may be moved to fit the main panel, so the expected position goes through the
        // same function and holds for any panel size.
        QCOMPARE(box->pos(), keepHelpBoxInside(meant, field, forms().mainPanel->rect()));
        QCOMPARE(shownValue(control), before);
    }

    // Values outside their limits are corrected in the block before they are
    // shown, against the line of 4096 pixels.
    void refreshAppliesLimits_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("shown");
        QTest::newRow("Power") << 0 << int(Power) << 1200 << int(PowerSlider) << 500;
        QTest::newRow("Trigger-Mode") << 0 << int(TriggerMode) << 9 << int(TriggerRing) << 0;
        QTest::newRow("Filter-Type") << 1 << int(FilterType) << 100 << int(FilterRing) << 2;
        QTest::newRow("Eval-Begin beyond line")
            << 0 << int(EvalBegin) << 5000 << int(EvalBeginField) << 1;
        QTest::newRow("Eval-End 0") << 0 << int(EvalEnd) << 0 << int(EvalEndField) << 256;
        QTest::newRow("Video-Thd-Fix low")
            << 1 << int(VideoThdFix) << 5 << int(ThresholdSlider) << 10;
        QTest::newRow("Video-Thd-Fix high")
            << 1 << int(VideoThdFix) << 1000 << int(ThresholdSlider) << 950;
    }
    void refreshAppliesLimits() {
        QFETCH(int, set);
        QFETCH(int, index);
        QFETCH(int, stored);
        QFETCH(int, control);
        QFETCH(int, shown);
        // The line length has to be set before the refresh, as it decides that an Eval-Begin of
        // 5000 lies beyond the line.
        sensor().geometry.ccdvirtpixel = 4096;
        setParamValue(sensor().parameter, entryAt(set, index), uint32_t(stored));
        SetPanelValues();
        QCOMPARE(shownValue(control), shown);
        // The block is compared as well as the control, so a refresh that corrected only the
        // display would fail.
        QCOMPARE(paramValue(sensor().parameter, entryAt(set, index)), uint32_t(shown));
    }

    // The slider shows the threshold of the chosen mode; reading the panels
    // puts it back there and leaves the other threshold alone. The fixed
    // line follows Video-Thd-Fix.
    void thresholdSlider_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("saveDimmed");
        QTest::addColumn<int>("fixAfter");
        QTest::addColumn<int>("autoAfter");
        QTest::addColumn<int>("lineAfter");
        QTest::newRow("AUTO") << 1 << 70 << false << 40 << 60 << 409;
        QTest::newRow("FIXED") << 0 << 40 << true << 60 << 70 << 614;
    }
    void thresholdSlider() {
        QFETCH(int, mode);
        QFETCH(int, shown);
        QFETCH(bool, saveDimmed);
        QFETCH(int, fixAfter);
        QFETCH(int, autoAfter);
        QFETCH(int, lineAfter);
        sensor().geometry.ADCMAX = 1024;
        sensor().parameter.para0[VideoThdMode] = uint16_t(mode);
        sensor().parameter.para1[VideoThdFix] = 40;
        sensor().parameter.para1[VideoThdAuto] = 70;
        // Clearing the line first shows that the refresh fills it. It must give 409 in both modes,
        // since it depends on the fixed threshold of 40 and not on the mode.
        sensor().video.thdArray.fill(0);
        SetPanelValues();
        QCOMPARE(forms().para2.SLIDEVideoThreshold->value(), shown);
        QCOMPARE(forms().para2.THRESHOLDVALUE->text(), QString::number(shown));
        QCOMPARE(!forms().para2.CBTNSaveThreshold->isEnabled(), saveDimmed);
        QVERIFY(std::all_of(sensor().video.thdArray.begin(), sensor().video.thdArray.end(),
                            [](uint16_t v) { return v == 409; }));

        // Moving the slider changes the number beside it at once, but the thresholds in the block
        // are compared only after GetPanelValues has read the panels.
        setValue(forms().para2.SLIDEVideoThreshold, 60);
        QCOMPARE(forms().para2.THRESHOLDVALUE->text(), QStringLiteral("60"));
        GetPanelValues();
        QCOMPARE(int(sensor().parameter.para1[VideoThdFix]), fixAfter);
        QCOMPARE(int(sensor().parameter.para1[VideoThdAuto]), autoAfter);
        QVERIFY(std::all_of(sensor().video.thdArray.begin(), sensor().video.thdArray.end(),
                            [=](uint16_t v) { return v == lineAfter; }));
    }

    // The scale fields convert back with truncation toward zero, over the
    // whole unsigned 32-bit range.
    void scaleFields_data() {
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("offset");
        QTest::addColumn<uint32_t>("umSlope");
        QTest::addColumn<uint32_t>("umOffset");
        QTest::newRow("fractions") << 1.5 << 0.9 << 1536u << 32767u;
        QTest::newRow("negative offset") << 1.0 << -0.5 << 1024u << 32766u;
        QTest::newRow("smallest") << 0.0009765625 << -32767.0 << 1u << 0u;
        // The upper ends land exactly on 4294967295, which a conversion through a signed 32-bit
        // int could not hold. Both inputs are exact as doubles.
        QTest::newRow("largest") << 4194303.9990234375 << 4294934528.0 << 4294967295u
                                 << 4294967295u;
    }
    void scaleFields() {
        QFETCH(double, slope);
        QFETCH(double, offset);
        setValue(forms().calib.SLOPE, slope);
        setValue(forms().calib.OFFSET, offset);
        GetPanelValues();
        QTEST(sensor().parameter.umSlope, "umSlope");
        QTEST(sensor().parameter.umOffset, "umOffset");
    }

    // Every word survives showing and reading back, in either threshold
    // mode; the words without a control keep their values in the block.
    void roundTrip_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("FIXED") << 0;
        QTest::newRow("AUTO") << 1;
    }
    void roundTrip() {
        QFETCH(int, mode);
        // With slope and offset, these 15 and 11 words fill the 28 values of the block. They have
        // to lie within the limits, because the refresh would correct them in the block and the
        // comparison with the copy would fail.
        const uint16_t para0[] = {777, 0, 0, 3, 17, 4000, 2000, 300, 250, 200, 3, 5, 1, 2, 0};
        const uint16_t para1[] = {123, 456, 2, 4, 33, 3, 7, 8, 9, 10, 11};
        std::copy(std::begin(para0), std::end(para0), sensor().parameter.para0.begin());
        std::copy(std::begin(para1), std::end(para1), sensor().parameter.para1.begin());
        sensor().parameter.para0[VideoThdMode] = uint16_t(mode);
        sensor().parameter.umSlope = 0x12345678;
        sensor().parameter.umOffset = 0x10007FFF;
        // The copy is taken before the refresh, so a value changed while being shown also counts
        // as a difference.
        const ParameterBlock shown = sensor().parameter;
        SetPanelValues();

        // Defaults replace the block, so the values compared below can only come back through the
        // controls. The words the panels do not hold are then restored by hand.
        sensor().parameter = defaultParameters();
        sensor().parameter.para0[PowerMode] = shown.para0[PowerMode];
        for (int w = Para7; w <= Para11; ++w)
            sensor().parameter.para1[w] = shown.para1[w];
        // The slider holds only the threshold of the chosen mode. The other one has no control at
        // that moment, so GetPanelValues must leave it as it finds it in the block.
        const int hidden = mode == 0 ? VideoThdAuto : VideoThdFix;
        sensor().parameter.para1[hidden] = shown.para1[hidden];
        GetPanelValues();
        for (const ParamWord& entry : paramTable)
            QVERIFY2(paramValue(sensor().parameter, entry) == paramValue(shown, entry), entry.name);
    }

    void toleranceDisplay() {
        // A slope of 2048 stands for 2048 / 1024 = 2 micrometres per pixel, so 100 pixels are 200
        // micrometres, shown as 0.2 mm.
        sensor().parameter.umSlope = 2048;
        sensor().parameter.para0[UpperTolerance] = 100;
        SetPanelValues();
        QCOMPARE(forms().main.TOLHIGH->value(), 0.2);
    }

    // A typed tolerance that would reach beyond the line or below pixel 1 is
    // reduced in the field; the display shows the kept value in millimetres.
    void toleranceEdits_data() {
        QTest::addColumn<bool>("upper"); // the upper tolerance field, else the lower
        QTest::addColumn<int>("teach");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        // The upper tolerance has to end before the last pixel: 4096 - 4000 - 1 = 95. On the other
        // side, a teach value of 50 leaves 49, which reaches down to pixel 1.
        QTest::newRow("upper beyond line") << true << 4000 << 200 << 95;
        QTest::newRow("upper fits") << true << 512 << 200 << 200;
        // No room is left at the line end, yet the field keeps its minimum of 1 and does not go to
        // zero or below. The lower field does the same at a teach value of 0.
        QTest::newRow("upper, teach at line end") << true << 4096 << 10 << 1;
        QTest::newRow("lower below pixel 1") << false << 50 << 80 << 49;
        QTest::newRow("lower fits") << false << 50 << 40 << 40;
        QTest::newRow("lower, teach 0") << false << 0 << 5 << 1;
    }
    void toleranceEdits() {
        QFETCH(bool, upper);
        QFETCH(int, teach);
        QFETCH(int, typed);
        QFETCH(int, kept);
        sensor().geometry.ccdvirtpixel = 4096;
        sensor().geometry.softversion = 313;
        sensor().parameter.umSlope = 2048;
        sensor().parameter.para0[TeachValue] = uint16_t(teach);
        QSpinBox* field = upper ? forms().para1.NEDITToleranceUP : forms().para1.NEDITTolerance;
        QDoubleSpinBox* display = upper ? forms().main.TOLHIGH : forms().main.TOLLOW;
        // The display is cleared so that the value compared below must come from this edit and not
        // from an earlier refresh.
        setValue(display, 0.0);
        // The member setValue emits valueChanged, as typing does, so the reduction has already run
        // when the next line compares the field.
        field->setValue(typed);
        QCOMPARE(field->value(), kept);
        // For a kept value of 95 this is 95 * 2048 / 1024000 = 0.19 mm; the display follows the
        // reduced number, not the typed one.
        QCOMPARE(display->value(), kept * 2048 / 1024000.0);
        QCOMPARE(sensor().parameter.para0[UpperTolerance],
                 uint16_t(100)); // the block waits for a read
    }

    // Dimmed and visible states follow the value read from the sensor and
    // the value chosen in the ring afterwards.
    void dependentStates_data() {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("chosen"); // -1: nothing chosen
        QTest::addColumn<bool>("active");
        QTest::newRow("Hardware-Mode 3 read") << int(HardwareMode) << 3 << -1 << false;
        QTest::newRow("Hardware-Mode 1 read") << int(HardwareMode) << 1 << -1 << false;
        QTest::newRow("Hardware-Mode 3, 2 chosen") << int(HardwareMode) << 3 << 2 << true;
        QTest::newRow("Hardware-Mode 0, 3 chosen") << int(HardwareMode) << 0 << 3 << false;
        QTest::newRow("Analog-Out-Mode 1 read") << int(AnalogOutMode) << 1 << -1 << true;
        QTest::newRow("Analog-Out-Mode 0 read") << int(AnalogOutMode) << 0 << -1 << false;
        QTest::newRow("Analog-Out-Mode 0, 1 chosen") << int(AnalogOutMode) << 0 << 1 << true;
        QTest::newRow("Analog-Out-Mode 3, 0 chosen") << int(AnalogOutMode) << 3 << 0 << false;
    }
    void dependentStates() {
        QFETCH(int, word);
        QFETCH(int, read);
        QFETCH(int, chosen);
        QFETCH(bool, active);
        sensor().parameter.para0[word] = uint16_t(read);
        SetPanelValues();
        // The two words act differently: the hardware mode dims the tolerance fields, while the
        // analog output mode hides or shows a group of controls on the main panel.
        const bool hardware = word == HardwareMode;
        if (chosen >= 0)
            choose(hardware ? forms().para1.DROPhardware : forms().para1.DROPanaMode, chosen);
        if (hardware) {
            QCOMPARE(forms().para1.NEDITToleranceUP->isEnabled(), active);
            QCOMPARE(forms().para1.NEDITTolerance->isEnabled(), active);
            return;
        }
        const Ui::MainPanel& main = forms().main;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 main.ANAGROUP, main.OUTVALUE, main.MAXVALUE, main.MINVALUE, main.ButtonReset})
            QVERIFY2(!w->isHidden() == active, qPrintable(w->objectName()));
    }

    void recorderIncrementFollowsRs232Mode() {
        sensor().parameter.para1[Rs232Mode] = 2;
        SetPanelValues();
        QVERIFY(!forms().recorder.NUMinctime->isEnabled());
        // The second refresh has to enable the field again, so a state that was only ever switched
        // off would be caught.
        sensor().parameter.para1[Rs232Mode] = 0;
        SetPanelValues();
        QVERIFY(forms().recorder.NUMinctime->isEnabled());
    }

    // The CCD-CALIBRATION-MODE word locks the threshold controls of large
    // sensors and, with the distance-correcting firmware, picks the layout.
    void ccdOperationModeOnRefresh_data() {
        QTest::addColumn<int>("ccdtype");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("ccdMode");
        QTest::addColumn<bool>("thresholdLocked");
        QTest::addColumn<QString>("layout");
        const QString diameter = "DIAMETER-1 shown shown shown hidden shown hidden";
        const QString distance =
            "DISTANCE-1 shown/dimmed shown/dimmed hidden/dimmed shown hidden shown";
        QTest::newRow("large, on") << 101 << 310 << 1 << true << diameter;
        QTest::newRow("large, off") << 101 << 310 << 0 << false << diameter;
        QTest::newRow("small, on") << 1 << 310 << 1 << false << diameter;
        QTest::newRow("313, on") << 1 << 313 << 1 << false << distance;
        QTest::newRow("313, off") << 1 << 313 << 0 << false << diameter;
    }
    void ccdOperationModeOnRefresh() {
        QFETCH(int, ccdtype);
        QFETCH(int, firmware);
        QFETCH(int, ccdMode);
        QFETCH(bool, thresholdLocked);
        QFETCH(QString, layout);
        sensor().geometry.ccdtype = uint16_t(ccdtype);
        sensor().geometry.softversion = uint16_t(firmware);
        // Starting from the diameter layout means that the distance layout, where expected, must
        // come from the refresh.
        showCalibDiameterLayout(true);
        forms().calib.REFVALUE1->setEnabled(false); // the refresh enables it again
        // AUTO is needed here because FIXED dims the save button by itself, which would look like
        // a lock.
        sensor().parameter.para0[VideoThdMode] = 1;
        sensor().parameter.para0[CcdOperationMode] = uint16_t(ccdMode);
        SetPanelValues();
        const Ui::Para2Panel& para2 = forms().para2;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 para2.CBTNSaveThreshold, para2.DROP_FilterType, para2.DROPvthdmode})
            QVERIFY2(!w->isEnabled() == thresholdLocked, qPrintable(w->objectName()));
        // The layout column is compared only for firmware 313; in the other rows just the
        // threshold lock counts.
        if (firmware == 313) QCOMPARE(calibLayout(), layout);
    }

    // The switch changes the layout only with the distance-correcting
    // firmware; the distance toggle unlocks the steps, and switching back
    // leaves the reference fields' dimmed state alone.
    void modeSwitchLayout_data() {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("distanceToggle");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("layout");
        // REFVALUE1 is dimmed in this string because the test disables it before the click. Unlike
        // a refresh, the switch must not enable it again.
        const QString untouched = "DIAMETER-1 shown shown shown/dimmed hidden shown hidden";
        QTest::newRow("310, on") << 310 << false << true << untouched;
        QTest::newRow("313, on, toggle off")
            << 313 << false << true
            << "DISTANCE-1 shown/dimmed shown/dimmed hidden/dimmed shown hidden shown";
        QTest::newRow("313, on, toggle on")
            << 313 << true << true << "DISTANCE-1 shown shown hidden/dimmed shown hidden shown";
        QTest::newRow("313, off") << 313 << false << false << untouched;
    }
    void modeSwitchLayout() {
        QFETCH(int, firmware);
        QFETCH(bool, distanceToggle);
        QFETCH(bool, switchOn);
        QFETCH(QString, layout);
        sensor().geometry.softversion = uint16_t(firmware);
        // Both layout calls are made so that each row starts from the same diameter layout,
        // whatever the row before it left behind.
        showCalibDistanceLayout(false);
        showCalibDiameterLayout(true);
        forms().calib.REFVALUE1->setEnabled(false);
        setValue(forms().calib.TOGBTN_DivCorrection, distanceToggle ? 1 : 0);
        // The switch is set to the opposite state first, because click() flips it. For switchOn
        // the 0 becomes 1, and the click handler runs as it would for a user.
        setValue(forms().calib.BINSWopmode, switchOn ? 0 : 1);
        forms().calib.BINSWopmode->click();
        QCOMPARE(forms().calib.BINSWopmode->isChecked(), switchOn ? 1 : 0);
        QCOMPARE(calibLayout(), layout);
    }

    // Choosing a mode shows that mode's stored threshold and curve.
    void modeRing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("slider");
        QTest::addColumn<bool>("saveDimmed");
        QTest::newRow("FIXED") << 0 << false << 40 << true;
        QTest::newRow("AUTO") << 1 << false << 70 << false;
        QTest::newRow("AUTO, RAW") << 1 << true << 70 << false;
    }
    void modeRing() {
        QFETCH(int, mode);
        QFETCH(bool, raw);
        QFETCH(int, slider);
        QFETCH(bool, saveDimmed);
        sensor().geometry.ADCMAX = 1024;
        SetPanelValues();
        setValue(forms().main.TOGGButtonRaw, raw ? 1 : 0);
        setValue(forms().para2.SLIDEVideoThreshold, 300); // an unsent value is dropped
        sensor().video.thdArray.fill(0);
        choose(forms().para2.DROPvthdmode, mode);
        QCOMPARE(forms().para2.SLIDEVideoThreshold->value(), slider);
        QCOMPARE(!forms().para2.CBTNSaveThreshold->isEnabled(), saveDimmed);
        // Choosing FIXED draws the line again from the stored 40, which gives 409 and not the
        // value for the dropped 300. In AUTO the cleared array must stay at 0, as the fixed line
        // is not touched.
        QCOMPARE(sensor().video.thdArray[0], uint16_t(mode == 0 ? 409 : 0));
    }

    // A committed slider shows its effect on the video graph: the fixed line
    // in FIXED, a curve that follows the profile in AUTO.
    void sliderCommit_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("FIXED") << 0;
        QTest::newRow("AUTO") << 1;
    }
    void sliderCommit() {
        QFETCH(int, mode);
        sensor().geometry.ADCMAX = 1024;
        sensor().parameter.para0[VideoThdMode] = uint16_t(mode);
        SetPanelValues();
        fillRamp(sensor().video.adcbuf);
        // The graphs are swapped beforehand, so the commit itself has to bring the video graph to
        // the front and hide the raw one.
        forms().main.GRAPHVideo->setVisible(false);
        forms().main.GRAPHRaw->setVisible(true);
        forms().para2.SLIDEVideoThreshold->setValue(50);
        QVERIFY(!forms().main.GRAPHVideo->isHidden());
        QVERIFY(forms().main.GRAPHRaw->isHidden());
        QVERIFY(forms().main.GRAPHData->isHidden());
        if (mode == 0) {
            // 1024 * 50 / 100 = 512. The first and last elements are both checked, as the fixed
            // line must span the whole width.
            QCOMPARE(sensor().video.thdArray[0], uint16_t(512));
            QCOMPARE(sensor().video.thdArray[255], uint16_t(512));
            return;
        }
        // In AUTO each point is 50 percent of the profile at the same place. The ramp's point 100
        // is 400, so the curve has 200 there, the height looked for in the plot below.
        for (size_t i = 0; i < 256; ++i)
            QCOMPARE(sensor().video.thdArrayDYN[i], uint16_t(4 * i / 2));
        // The threshold curve is expected to be the newest plot, so it is found through the last
        // handle. Colour and length confirm that it is that curve and not the profile.
        const GraphCtrl* video = forms().main.GRAPHVideo;
        const GraphPlot* last = video->plot(video->plotHandles().back());
        QCOMPARE(last->colour, QColor(0x008000));
        QCOMPARE(last->points.size(), size_t(256));
        QCOMPARE(last->points[100].y(), 200.0);
    }

    // In AUTO the click fetches a fresh profile (four blocks from source 0)
    // and stops a running loop; a commit that arrives during the read waits
    // for the whole profile.
    void autoClickReadsProfile() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        // Opening the connection may have produced requests of its own, so the list is emptied to
        // count only those caused by the click.
        fx.sim->clearRequests();
        sensor().parameter.para0[VideoThdMode] = 1;
        SetPanelValues();
        // With a zeroed profile, values other than zero after the click can only have come from
        // the new read.
        sensor().video.adcbuf.fill(0);
        QWidget* slider = forms().para2.SLIDEVideoThreshold;
        setValue(forms().para2.SLIDEVideoThreshold, 50);
        sensor().line.stop_flag = 0;
        CallCtrlCallback(slider, EVENT_LEFT_CLICK);
        // The slider is released while the second block is on its way.
        QObject::connect(fx.sim.get(), &SensorSim::requestReceived, slider,
                         [slider](const QByteArray& request) {
                             // Byte 5 is the low byte of the block's offset, and 64 occurs only in
                             // the second of the four requests. The commit thus arrives while most
                             // of the profile is still zero.
                             if (uint8_t(request[5]) == 64) CallCtrlCallback(slider, EVENT_COMMIT);
                         });
        // Waits with the event loop running, which the replies need. The flag at 1 also marks the
        // end of the read, since the checks that follow do not wait any more.
        QTRY_COMPARE(sensor().line.stop_flag, 1);
        // Each request is reduced to byte 3 and two 16-bit numbers sent high byte first: the
        // offset in bytes 4 and 5 and the source in bytes 6 and 7. Offsets 0, 64, 128 and 192
        // cover the 256 values once, in order.
        QStringList blocks;
        for (const QByteArray& r : fx.sim->requests())
            blocks << QString("%1/%2/%3")
                          .arg(uint8_t(r[3]))
                          .arg(uint8_t(r[4]) << 8 | uint8_t(r[5]))
                          .arg(uint8_t(r[6]) << 8 | uint8_t(r[7]));
        QCOMPARE(blocks, (QStringList{"9/0/0", "9/64/0", "9/128/0", "9/192/0"}));
        QVERIFY(std::any_of(sensor().video.adcbuf.begin(), sensor().video.adcbuf.end(),
                            [](uint16_t v) { return v; }));
        // Comparing with half of the final profile shows that the curve was built after the last
        // block; one built at the early commit would be zero where data had not yet arrived.
        for (size_t i = 0; i < 256; ++i)
            QCOMPARE(sensor().video.thdArrayDYN[i], uint16_t(sensor().video.adcbuf[i] / 2));
    }

    // A commit in the same event as the click (a page step on the groove)
    // still builds the curve from the fresh profile.
    void autoCommitRightAfterTheClickWaitsForTheProfile() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sensor().parameter.para0[VideoThdMode] = 1;
        SetPanelValues();
        sensor().video.adcbuf.fill(0);
        QWidget* slider = forms().para2.SLIDEVideoThreshold;
        setValue(forms().para2.SLIDEVideoThreshold, 50);
        sensor().line.stop_flag = 0;
        // Both callbacks are called back to back, so the test does not wait for a reply between
        // them and the commit comes before the profile is complete.
        CallCtrlCallback(slider, EVENT_LEFT_CLICK);
        CallCtrlCallback(slider, EVENT_COMMIT);
        QTRY_COMPARE(sensor().line.stop_flag, 1);
        QVERIFY(std::any_of(sensor().video.adcbuf.begin(), sensor().video.adcbuf.end(),
                            [](uint16_t v) { return v; }));
        for (size_t i = 0; i < 256; ++i)
            QCOMPARE(sensor().video.thdArrayDYN[i], uint16_t(sensor().video.adcbuf[i] / 2));
    }

    // The fixed line does not depend on the profile, so in this mode the click must neither send a
    // request nor stop a running loop.
    void fixedClickReadsNothing() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->clearRequests();
        sensor().parameter.para0[VideoThdMode] = 0;
        SetPanelValues();
        sensor().line.stop_flag = 0;
        CallCtrlCallback(forms().para2.SLIDEVideoThreshold, EVENT_LEFT_CLICK);
        // There is no event to wait for when nothing should happen, so a fixed 50 ms gives a wrong
        // request the time to reach the simulator.
        QTest::qWait(50);
        QCOMPARE(sensor().line.stop_flag, 0);
        QVERIFY(fx.sim->requests().isEmpty());
    }
};

// The panels are widgets, so unlike the INI test this one needs a full application object.
QTEST_MAIN(TstPanelValues)
#include "tst_panelvalues.moc"
