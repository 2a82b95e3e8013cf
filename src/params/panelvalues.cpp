// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelvalues.h"

#include "core/sensortype.h"
#include "views/commandstates.h"
#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/panels.h"
#include "ui/ids.h"
#include "views/videoview.h"

#include <QAbstractButton>
#include <QColor>

#include <algorithm>

namespace {

const QColor kLineGrey(0xA0A0A0);

// A control that shows one 16-bit parameter word as its value.
struct Binding {
    QWidget* const* panel;
    const char* name;
    int set; // 0 para0, 1 para1
    int word;
    bool ring;
};

// In reading order: the threshold slider, read last, needs Video-Thd-Mode.
const Binding kBindings[] = {
    {&pPA, PA::NEDITEdgeLeft, 0, EvalBegin, false},
    {&pPA, PA::NEDITEdgeRight, 0, EvalEnd, false},
    {&pPara1, PARA1::DROPpolarity, 0, Polarity, true},
    {&pPara1, PARA1::DROPevalmode, 0, EvalMode, true},
    {&pPara1, PARA1::NEDITToleranceUP, 0, UpperTolerance, false},
    {&pPara1, PARA1::NEDITTolerance, 0, LowerTolerance, false},
    {&pPara1, PARA1::DROPhardware, 0, HardwareMode, true},
    {&pPara1, PARA1::DROPaverage, 0, Average, true},
    {&pPara1, PARA1::DROPanaMode, 0, AnalogOutMode, true},
    {&pPara1, PARA1::DROPzoomMode, 1, AnalogZoomMode, true},
    {&pPara2, PARA2::DROP_TrigMode, 0, TriggerMode, true},
    {&pPara2, PARA2::SLIDEpower, 0, Power, false},
    {&pPara2, PARA2::DROPvthdmode, 0, VideoThdMode, true},
    {&pPara2, PARA2::NEDITTeach, 0, TeachValue, false},
    {&pPara2, PARA2::DROP_FilterType, 1, FilterType, true},
    {&pRec, REC::DROPrs232mode, 1, Rs232Mode, true},
    {&pConn, CONN::DROPBaudRate, 1, Rs232Baudrate, true},
    {&pCalib, CALIB::BINSWopmode, 0, CcdOperationMode, false},
};

uint16_t& boundWord(const Binding& b) {
    return b.set == 0 ? sensor().parameter.para0[b.word] : sensor().parameter.para1[b.word];
}

// The scale fields hold any double; out-of-range values must not reach an
// undefined float-to-integer conversion.
uint32_t truncatedUnsigned(double value) {
    return static_cast<uint32_t>(std::clamp(value, 0.0, 4294967295.0));
}

void readBoundControls() {
    for (const Binding& b : kBindings) {
        const int value = GetCtrlInt(*b.panel, b.name);
        // A ring that has no entry for a word's value shows none (-1); the
        // word then keeps its value instead of turning into 65535.
        if (b.ring && value < 0) continue;
        boundWord(b) = static_cast<uint16_t>(value);
    }
}

void showBoundControls() {
    for (const Binding& b : kBindings)
        SetCtrlVal(*b.panel, b.name, int(boundWord(b)));
    SetCtrlVal(pCalib, CALIB::SLOPE, umPerPixel(sensor().parameter));
    SetCtrlVal(pCalib, CALIB::OFFSET, umOffsetMicrometres(sensor().parameter));
}

bool largeSensor() {
    return sensor().geometry.ccdtype > kLargeSensorTypes;
}

// The CCD-CALIBRATION-MODE word: on large sensors it locks the threshold
// controls; on the distance-correcting firmware it selects the calibration.
void showCcdOperationMode() {
    const bool on = sensor().parameter.para0[CcdOperationMode] == 1;
    if (largeSensor()) {
        dimSaveThreshold();
        SetCtrlDimmed(pPara2, PARA2::DROP_FilterType, on);
        SetCtrlDimmed(pPara2, PARA2::DROPvthdmode, on);
    }
    if (sensor().geometry.softversion != kDistanceFirmware) return;
    if (on)
        showCalibDistanceLayout(false);
    else
        showCalibDiameterLayout(true);
}

void showBarGraph() {
    auto* bar = static_cast<GraphCtrl*>(Ctrl(pPA, PA::BARGRAPH));
    bar->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    SetCtrlVal(pPA, PA::TOLHIGH, pixelsToMillimetres(sensor().parameter.para0[UpperTolerance], sensor().parameter));
    SetCtrlVal(pPA, PA::TOLLOW, pixelsToMillimetres(sensor().parameter.para0[LowerTolerance], sensor().parameter));
    bar->SetGraphCursor(2, sensor().parameter.para0[EvalBegin], 0.75);
    bar->SetGraphCursor(3, sensor().parameter.para0[EvalEnd], 0.75);
    // The grey line covers the whole graph; earlier items would only pile up.
    bar->DeleteGraphPlot(-1);
    bar->PlotRectangle(0, 0, sensor().geometry.ccdvirtpixel, 1.0, kLineGrey, kLineGrey);
}

void setLabel(const char* name, const char* text) {
    static_cast<QAbstractButton*>(Ctrl(pCalib, name))->setText(QString::fromLatin1(text));
}

void showCalibControls(bool distance) {
    for (const char* name : {CALIB::SLOPELEFT, CALIB::SLOPERIGHT, CALIB::DISTMODE})
        SetCtrlVisible(pCalib, name, distance);
    for (const char* name :
         {CALIB::DIAMMODE1, CALIB::DIAMMODE2, CALIB::REFVALUE1, CALIB::REFVALUE2})
        SetCtrlVisible(pCalib, name, !distance);
}

} // namespace

void GetPanelValues() {
    readBoundControls();
    const int threshold = GetCtrlInt(pPara2, PARA2::SLIDEVideoThreshold);
    sensor().parameter.para1[sensor().parameter.para0[VideoThdMode] == 0 ? VideoThdFix : VideoThdAuto] =
        static_cast<uint16_t>(threshold);
    sensor().parameter.umSlope = truncatedUnsigned(GetCtrlVal(pCalib, CALIB::SLOPE).toDouble() * 1024.0);
    sensor().parameter.umOffset = truncatedUnsigned(GetCtrlVal(pCalib, CALIB::OFFSET).toDouble() + 32767.0);
    recomputeThdArray();
}

void SetPanelValues() {
    applyParamLimits(sensor().parameter, sensor().geometry.ccdvirtpixel);
    showBoundControls();
    showThresholdMode(sensor().parameter.para0[VideoThdMode] != 0, sensor().video.thdArrayEE);
    showCcdOperationMode();
    showToleranceDimming(sensor().parameter.para0[HardwareMode]);
    showAnalogGroup(sensor().parameter.para0[AnalogOutMode]);
    SetCtrlDimmed(pRec, REC::NUMinctime, sensor().parameter.para1[Rs232Mode] != 0);
    recomputeThdArray();
    showBarGraph();
}

void showThresholdMode(bool autoMode, const std::array<uint16_t, 256>& autoCurve) {
    dimSaveThreshold();
    if (autoMode) {
        SetCtrlVal(pPara2, PARA2::SLIDEVideoThreshold, int(sensor().parameter.para1[VideoThdAuto]));
        PlotVIDEOCurve(sensor().video.adcbuf, autoCurve, sensor().geometry.xArray);
        return;
    }
    recomputeThdArray();
    SetCtrlVal(pPara2, PARA2::SLIDEVideoThreshold, int(sensor().parameter.para1[VideoThdFix]));
    PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArray, sensor().geometry.xArray);
}

void showToleranceDimming(int hardwareMode) {
    const bool sensorSetsTolerance = hardwareMode == 1 || hardwareMode == 3;
    SetCtrlDimmed(pPara1, PARA1::NEDITToleranceUP, sensorSetsTolerance);
    SetCtrlDimmed(pPara1, PARA1::NEDITTolerance, sensorSetsTolerance);
}

void showAnalogGroup(int analogOutMode) {
    for (const char* name :
         {PA::ANAGROUP, PA::OUTVALUE, PA::MAXVALUE, PA::MINVALUE, PA::ButtonReset})
        SetCtrlVisible(pPA, name, analogOutMode != 0);
}

void showCalibDistanceLayout(bool stepsEnabled) {
    setLabel(CALIB::CheckStep1, "DISTANCE-1");
    setLabel(CALIB::CheckStep2, "DISTANCE-2");
    SetCtrlDimmed(pCalib, CALIB::CheckStep1, !stepsEnabled);
    SetCtrlDimmed(pCalib, CALIB::CheckStep2, !stepsEnabled);
    showCalibControls(true);
}

void showCalibDiameterLayout(bool enableReferences) {
    setLabel(CALIB::CheckStep1, "DIAMETER-1");
    setLabel(CALIB::CheckStep2, "DIAMETER-2");
    SetCtrlDimmed(pCalib, CALIB::CheckStep1, false);
    SetCtrlDimmed(pCalib, CALIB::CheckStep2, false);
    showCalibControls(false);
    if (!enableReferences) return;
    SetCtrlDimmed(pCalib, CALIB::REFVALUE1, false);
    SetCtrlDimmed(pCalib, CALIB::REFVALUE2, false);
}
