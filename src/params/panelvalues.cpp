// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelvalues.h"

#include "core/sensortype.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QAbstractButton>
#include <QColor>

#include <algorithm>
#include <variant>
#include <vector>

namespace {

// Moves values between the panel controls and the sensor's parameter block, in both directions.
// One binding table pairs controls with words of para0 or para1, and reading and showing both loop
// over it. The threshold slider and the two scale fields are handled apart from it, because their
// values need a mode or a conversion. GetPanelValues() fills the block from the controls;
// SetPanelValues() limits the block first, then shows it and sets the dimming, layouts and graphs
// that depend on it.
const QColor kLineGrey(0xA0A0A0);

// A control that shows one 16-bit parameter word as its value: a numeric
// field, a ring (entry index), a slider or a switch (0, 1).
using WordControl = std::variant<QSpinBox*, QComboBox*, QAbstractSlider*, QAbstractButton*>;

struct Binding {
    WordControl control;
    int set; // 0 para0, 1 para1
    // Index within the chosen set, given by a named constant such as EvalBegin.
    int word;
};

// In reading order: the threshold slider, read last, needs Video-Thd-Mode.
std::vector<Binding> bindings() {
    // The list is built anew from forms() on each call, so no widget pointer is kept here between
    // calls.
    const PanelForms& f = forms();
    return {
        {f.main.NEDITEdgeLeft, 0, EvalBegin},          {f.main.NEDITEdgeRight, 0, EvalEnd},
        {f.para1.DROPpolarity, 0, Polarity},           {f.para1.DROPevalmode, 0, EvalMode},
        {f.para1.NEDITToleranceUP, 0, UpperTolerance}, {f.para1.NEDITTolerance, 0, LowerTolerance},
        {f.para1.DROPhardware, 0, HardwareMode},       {f.para1.DROPaverage, 0, Average},
        {f.para1.DROPanaMode, 0, AnalogOutMode},       {f.para1.DROPzoomMode, 1, AnalogZoomMode},
        {f.para2.DROP_TrigMode, 0, TriggerMode},       {f.para2.SLIDEpower, 0, Power},
        {f.para2.DROPvthdmode, 0, VideoThdMode},       {f.para2.NEDITTeach, 0, TeachValue},
        {f.para2.DROP_FilterType, 1, FilterType},      {f.recorder.DROPrs232mode, 1, Rs232Mode},
        {f.connection.DROPBaudRate, 1, Rs232Baudrate}, {f.calib.BINSWopmode, 0, CcdOperationMode},
    };
}

int shownValue(QSpinBox* field) {
    return field->value();
}
int shownValue(QComboBox* ring) {
    return ring->currentIndex();
}
int shownValue(QAbstractSlider* slider) {
    return slider->value();
}
int shownValue(QAbstractButton* toggle) {
    return toggle->isChecked() ? 1 : 0;
}

// Returns a reference into the current sensor's block, so the same lookup serves reading and
// writing. Any set number other than 0 means para1.
uint16_t& boundWord(const Binding& b) {
    return b.set == 0 ? sensor().parameter.para0[b.word] : sensor().parameter.para1[b.word];
}

// The scale fields hold any double; out-of-range values must not reach an
// undefined float-to-integer conversion.
uint32_t truncatedUnsigned(double value) {
    // The clamp comes before the cast: -7233.0 becomes 0, and 1536.9 loses its fraction and
    // becomes 1536.
    return static_cast<uint32_t>(std::clamp(value, 0.0, 4294967295.0));
}

void readBoundControls() {
    for (const Binding& b : bindings()) {
        // The visit picks the shownValue() overload for the widget type held, so a new control
        // type needs its own overload.
        const int value = std::visit([](auto* control) { return shownValue(control); }, b.control);
        // A ring that has no entry for a word's value shows none (-1); the
        // word then keeps its value instead of turning into 65535.
        if (std::holds_alternative<QComboBox*>(b.control) && value < 0) continue;
        boundWord(b) = static_cast<uint16_t>(value);
    }
}

void showBoundControls() {
    for (const Binding& b : bindings()) {
        const int word = boundWord(b);
        std::visit([word](auto* control) { setValue(control, word); }, b.control);
    }
    // The scale fields are not in bindings(): they show values computed from the block, not a
    // single 16-bit word.
    setValue(forms().calib.SLOPE, umPerPixel(sensor().parameter));
    setValue(forms().calib.OFFSET, umOffsetMicrometres(sensor().parameter));
}

bool largeSensor() {
    return sensor().geometry.ccdtype > kLargeSensorTypes;
}

// The CCD-CALIBRATION-MODE word: on large sensors it locks the threshold
// controls; on the distance-correcting firmware it selects the calibration.
void showCcdOperationMode() {
    // Only the value 1 counts as on; any other value takes the off branch.
    const bool on = sensor().parameter.para0[CcdOperationMode] == 1;
    if (largeSensor()) {
        dimSaveThreshold();
        forms().para2.DROP_FilterType->setEnabled(!on);
        forms().para2.DROPvthdmode->setEnabled(!on);
    }
    // With any other firmware the calibration panel keeps the layout it has.
    if (sensor().geometry.softversion != kDistanceFirmware) return;
    if (on)
        showCalibDistanceLayout(false);
    else
        showCalibDiameterLayout(true);
}

void showBarGraph() {
    auto* bar = forms().main.BARGRAPH;
    bar->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    // The tolerance words are kept in pixels; the main panel shows them in millimetres.
    setValue(forms().main.TOLHIGH,
             pixelsToMillimetres(sensor().parameter.para0[UpperTolerance], sensor().parameter));
    setValue(forms().main.TOLLOW,
             pixelsToMillimetres(sensor().parameter.para0[LowerTolerance], sensor().parameter));
    // Cursors 2 and 3 mark the begin and end of the evaluation range, at a fixed height on the
    // graph.
    bar->SetGraphCursor(2, sensor().parameter.para0[EvalBegin], 0.75);
    bar->SetGraphCursor(3, sensor().parameter.para0[EvalEnd], 0.75);
    // The grey line covers the whole graph; earlier items would only pile up.
    bar->DeleteGraphPlot(-1);
    bar->PlotRectangle(0, 0, sensor().geometry.ccdvirtpixel, 1.0, kLineGrey, kLineGrey);
}

void setLabels(const char* step1, const char* step2) {
    forms().calib.CheckStep1->setText(QString::fromLatin1(step1));
    forms().calib.CheckStep2->setText(QString::fromLatin1(step2));
}

void showCalibControls(bool distance) {
    const Ui::CalibPanel& calib = forms().calib;
    // The list type is spelled out because the widgets may differ in class, and a bare braced list
    // would then have no common type to deduce.
    for (QWidget* control :
         std::initializer_list<QWidget*>{calib.SLOPELEFT, calib.SLOPERIGHT, calib.DISTMODE})
        control->setVisible(distance);
    for (QWidget* control : std::initializer_list<QWidget*>{calib.DIAMMODE1, calib.DIAMMODE2,
                                                            calib.REFVALUE1, calib.REFVALUE2})
        control->setVisible(!distance);
}

} // namespace

void GetPanelValues() {
    // This must run first: it stores Video-Thd-Mode, which decides below where the slider value
    // goes. With mode 0 the slider goes to VideoThdFix, otherwise to VideoThdAuto, and the other
    // word keeps its value.
    readBoundControls();
    const int threshold = forms().para2.SLIDEVideoThreshold->value();
    sensor()
        .parameter.para1[sensor().parameter.para0[VideoThdMode] == 0 ? VideoThdFix : VideoThdAuto] =
        static_cast<uint16_t>(threshold);
    // The slope is stored in steps of 1/1024: a field value of 1.5 becomes 1536.
    sensor().parameter.umSlope = truncatedUnsigned(forms().calib.SLOPE->value() * 1024.0);
    // The bias of 32767 lets an unsigned word hold negative offsets: -100 is stored as 32667, and
    // anything below -32767 ends up as 0.
    sensor().parameter.umOffset = truncatedUnsigned(forms().calib.OFFSET->value() + 32767.0);
    recomputeThdArray();
}

void SetPanelValues() {
    // The limits come first, so that the controls, curves and cursors below all work from the
    // limited values.
    applyParamLimits(sensor().parameter, sensor().geometry.ccdvirtpixel);
    showBoundControls();
    showThresholdMode(sensor().parameter.para0[VideoThdMode] != 0, sensor().video.thdArrayEE);
    showCcdOperationMode();
    showToleranceDimming(sensor().parameter.para0[HardwareMode]);
    showAnalogGroup(sensor().parameter.para0[AnalogOutMode]);
    forms().recorder.NUMinctime->setEnabled(sensor().parameter.para1[Rs232Mode] == 0);
    // Needed for AUTO mode, where showThresholdMode() returns before it recomputes the array.
    recomputeThdArray();
    showBarGraph();
}

void showThresholdMode(bool autoMode, const std::array<uint16_t, 256>& autoCurve) {
    dimSaveThreshold();
    if (autoMode) {
        setValue(forms().para2.SLIDEVideoThreshold, int(sensor().parameter.para1[VideoThdAuto]));
        PlotVIDEOCurve(sensor().video.adcbuf, autoCurve, sensor().geometry.xArray);
        return;
    }
    // The curve plotted below is thdArray itself, so it has to be brought up to date before the
    // plot.
    recomputeThdArray();
    setValue(forms().para2.SLIDEVideoThreshold, int(sensor().parameter.para1[VideoThdFix]));
    PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArray, sensor().geometry.xArray);
}

void showToleranceDimming(int hardwareMode) {
    const bool sensorSetsTolerance = hardwareMode == 1 || hardwareMode == 3;
    forms().para1.NEDITToleranceUP->setEnabled(!sensorSetsTolerance);
    forms().para1.NEDITTolerance->setEnabled(!sensorSetsTolerance);
}

void showAnalogGroup(int analogOutMode) {
    const Ui::MainPanel& main = forms().main;
    for (QWidget* control : std::initializer_list<QWidget*>{
             main.ANAGROUP, main.OUTVALUE, main.MAXVALUE, main.MINVALUE, main.ButtonReset})
        control->setVisible(analogOutMode != 0);
}

uint16_t thresholdSource() {
    // With no entry selected the index is -1 and the result is 0, which is neither source.
    return static_cast<uint16_t>(forms().para2.THDSOURCE->currentIndex() + 1);
}

void showThresholdSource(uint16_t source) {
    // Inverse of thresholdSource(): source 2 selects entry 1.
    setValue(forms().para2.THDSOURCE, source - 1);
}

void showCalibDistanceLayout(bool stepsEnabled) {
    setLabels("DISTANCE-1", "DISTANCE-2");
    forms().calib.CheckStep1->setEnabled(stepsEnabled);
    forms().calib.CheckStep2->setEnabled(stepsEnabled);
    showCalibControls(true);
}

void showCalibDiameterLayout(bool enableReferences) {
    setLabels("DIAMETER-1", "DIAMETER-2");
    // Both steps are enabled without a condition, since the distance layout may have left them
    // disabled.
    forms().calib.CheckStep1->setEnabled(true);
    forms().calib.CheckStep2->setEnabled(true);
    showCalibControls(false);
    if (!enableReferences) return;
    forms().calib.REFVALUE1->setEnabled(true);
    forms().calib.REFVALUE2->setEnabled(true);
}
