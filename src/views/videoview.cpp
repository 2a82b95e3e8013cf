// SPDX-License-Identifier: GPL-3.0-or-later
#include "videoview.h"

#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "platform/panels.h"
#include "ui/ids.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QSpinBox>
#include <QWidget>

namespace {
// The value displays show a tolerance outcome only once a measurement frame
// has arrived; before that they are neutral.
bool valueMeasured = false;

constexpr int kSamples = 256;
constexpr double kCursorY = 0.75, kEditCursorY = 1.0;
constexpr double kWindowBottom = 0.0, kWindowTop = 0.35;
constexpr double kShadowBottom = 0.25, kShadowTop = 1.0;
constexpr uint32_t kProfileColour = 0xFF0000, kThresholdColour = 0x008000;
constexpr uint32_t kShadowColour = 0xFF0000, kWindowColour = 0x00FF00;
enum BarCursor { MarkerCursor = 1, EvalBeginCursor, EvalEndCursor };

const QString kEdgeLeftHelp = QStringLiteral(
    "E-BEG:\nSet evaluation begin at the ORVAN sensor\nEvaluation starts with this pixel ...");
const QString kEdgeRightHelp = QStringLiteral(
    "E-END:\nSet evaluation end at the ORVAN sensor\nEvaluation ends with this pixel ...");
const QString kVideoGraphHelp = QStringLiteral(
    "VIDEO-GRAPH-WINDOW:\nVisualizes the actual video signal\nof the CCD-sensor. The video "
    "signal\nrepresents the analog-value of each pixel.\nBecause of the limited baudrate of "
    "the\nserial RS232 interface, the graph is\nrefreshed slowly.\n");

QColor colour(uint32_t rgb) {
    return QColor::fromRgb(QRgb(rgb));
}

GraphCtrl* graph(const char* name) {
    return static_cast<GraphCtrl*>(Ctrl(pPA, name));
}

// The text colour changes only when the test's outcome does, so a steady
// value costs no restyling of the display.
void setTextColour(const char* name, const QColor& text) {
    QWidget* display = Ctrl(pPA, name);
    if (display->palette().color(QPalette::Text) == text) return;
    QPalette palette = display->palette();
    palette.setColor(QPalette::Text, text);
    display->setPalette(palette);
}

void showLiveValues(const Tolerances& tolerances) {
    SetCtrlVal(pPA, PA::LEFTEDGE, sensor().live.Ledge);
    SetCtrlVal(pPA, PA::RIGHTEDGE, sensor().live.Redge);
    SetCtrlVal(pPA, PA::PIXELVALUE, sensor().live.Mvalue);
    SetCtrlVal(pPA, PA::MAXVALUE, sensor().live.anaMax);
    SetCtrlVal(pPA, PA::MINVALUE, sensor().live.anaMin);
    SetCtrlVal(pPA, PA::OUTVALUE, outputValue(sensor().parameter.para0[AnalogOutMode], sensor().live));
    SetCtrlVal(pPA, PA::MMVALUE, sensor().live.umValue / 1000.0);
    showToleranceMillimetres(tolerances);
}

void showCalibrationFields() {
    const CalibrationFields fields = calibrationFields(
        GetCtrlInt(pCalib, CALIB::CheckStep1) != 0, GetCtrlInt(pCalib, CALIB::CheckStep2) != 0,
        GetCtrlInt(pCalib, CALIB::BINSWopmode) != 0, sensor().geometry.softversion);
    SetCtrlVal(pCalib, CALIB::SLOPELEFT, sensor().live.slopeL);
    SetCtrlVal(pCalib, CALIB::SLOPERIGHT, sensor().live.slopeR);
    if (fields.object1) SetCtrlVal(pCalib, CALIB::LIVEVALUE1, sensor().live.Mvalue);
    if (fields.object2) SetCtrlVal(pCalib, CALIB::LIVEVALUE2, sensor().live.Mvalue);
}

void plotSpan(GraphCtrl* bar, const Span& span, double bottom, double top, uint32_t rgb) {
    bar->PlotRectangle(span.from, bottom, span.to, top, colour(rgb), colour(rgb));
}

void drawBarGraph(const BarGraphModel& m) {
    GraphCtrl* bar = graph(PA::BARGRAPH);
    bar->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    bar->SetGraphCursor(EvalBeginCursor, m.evalBegin, kCursorY);
    bar->SetGraphCursor(EvalEndCursor, m.evalEnd, kCursorY);
    bar->DeleteGraphPlot(-1);
    bar->SetGraphCursor(MarkerCursor, m.marker, kCursorY);
    if (m.hasShadow) plotSpan(bar, m.shadow, kShadowBottom, kShadowTop, kShadowColour);
    for (int i = 0; i < m.windowCount; ++i)
        plotSpan(bar, m.windows[i], kWindowBottom, kWindowTop, kWindowColour);
}

// The video graph and the bar graph below it share one x mapping, so that an
// edge in the profile lines up with its bar: the same left margin, wide
// enough for the video graph's labels and title.
void alignVideoGraphs() {
    GraphCtrl* video = graph(PA::GRAPHVideo);
    const QFontMetrics fm(video->font());
    const int margin = fm.horizontalAdvance(QStringLiteral("00000")) + fm.height() + 8;
    for (const char* name : {PA::GRAPHVideo, PA::BARGRAPH})
        graph(name)->setLeftMargin(margin);
}

void labelVideoGraphs() {
    GraphCtrl* video = graph(PA::GRAPHVideo);
    video->setAxisCaption(VAL_XAXIS, QStringLiteral("pixel"));
    video->setAxisCaption(VAL_LEFT_YAXIS, QStringLiteral("ADC counts"));
    video->setKey({{QStringLiteral("video"), colour(kProfileColour)},
                   {QStringLiteral("threshold"), colour(kThresholdColour)}});
    GraphCtrl* bar = graph(PA::BARGRAPH);
    bar->setAxisCaption(VAL_XAXIS, QStringLiteral("pixel"));
    // The bands stand at fixed heights of 0 ... 1 that mean nothing to read.
    bar->setTickLabelsShown(VAL_LEFT_YAXIS, false);
    bar->setKey({{QStringLiteral("shadow"), colour(kShadowColour), KeyShape::Box},
                 {QStringLiteral("tolerance"), colour(kWindowColour), KeyShape::Box},
                 {QStringLiteral("marker, E-BEG, E-END"), bar->cursor(MarkerCursor).colour,
                  KeyShape::Cursor}});
    alignVideoGraphs();
}

void showNeutralValueDisplays() {
    const QColor text = QApplication::palette(Ctrl(pPA, PA::MMVALUE)).color(QPalette::Text);
    setTextColour(PA::MMVALUE, text);
    setTextColour(PA::PIXELVALUE, text);
    SetCtrlVal(pPA, PA::TOLSTATE, QStringLiteral("\u2014"));
}

bool fixedThreshold() {
    return GetCtrlInt(pPara2, PARA2::DROPvthdmode) == 0;
}

} // namespace

void colourValueDisplays(uint32_t rgb) {
    const QColor text = colour(rgb);
    setTextColour(PA::MMVALUE, text);
    setTextColour(PA::PIXELVALUE, text);
    SetCtrlVal(pPA, PA::TOLSTATE,
               rgb == kInToleranceColour ? QStringLiteral("IN") : QStringLiteral("OUT"));
}

void noteMeasurement() {
    valueMeasured = true;
}

void resetToleranceState() {
    valueMeasured = false;
}

void showToleranceMillimetres(const Tolerances& tolerances) {
    SetCtrlVal(pPA, PA::TOLHIGH, pixelsToMillimetres(tolerances.upper, sensor().parameter));
    SetCtrlVal(pPA, PA::TOLLOW, pixelsToMillimetres(tolerances.lower, sensor().parameter));
}

void PlotVIDEOCurve(const VideoArray& profile, const VideoArray& threshold,
                    const std::array<double, 256>& x) {
    GraphCtrl* g = graph(PA::GRAPHVideo);
    g->DeleteGraphPlot(-1);
    g->PlotXY(x.data(), profile.data(), kSamples, colour(kProfileColour));
    g->PlotXY(x.data(), threshold.data(), kSamples, colour(kThresholdColour));
}

void PlotVIDEOBarGraph() {
    const Tolerances tolerances = activeTolerances(sensor().parameter, sensor().live.tol);
    showLiveValues(tolerances);
    const Limits limits =
        toleranceLimits(sensor().parameter.para0[TeachValue], tolerances, sensor().geometry.ccdvirtpixel);
    if (valueMeasured)
        colourValueDisplays(toleranceColour(sensor().live.Mvalue, limits));
    else
        showNeutralValueDisplays();
    showCalibrationFields();
    drawBarGraph(barGraphModel(sensor().live, sensor().parameter, sensor().geometry));
}

void updateVideoView() {
    GraphCtrl* g = graph(PA::GRAPHVideo);
    g->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    PlotVIDEOBarGraph();
    const bool fixed = fixedThreshold();
    g->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, sensor().geometry.ADCMAX);
    const bool raw = GetCtrlInt(pPA, PA::TOGGButtonRaw) != 0;
    if (raw) binarise(sensor().video.adcbuf, fixed ? sensor().video.thdArray : sensor().video.thdArrayEE, sensor().geometry.ADCMAX);
    const VideoArray& line = fixed ? sensor().video.thdArray : (raw ? sensor().video.thdArrayDYN : sensor().video.thdArrayEE);
    PlotVIDEOCurve(sensor().video.adcbuf, line, sensor().geometry.xArray);
}

void redrawStoredThreshold() {
    PlotVIDEOBarGraph();
    graph(PA::GRAPHVideo)->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, sensor().geometry.ADCMAX);
    PlotVIDEOCurve(sensor().video.adcbuf, fixedThreshold() ? sensor().video.thdArray : sensor().video.thdArrayEE, sensor().geometry.xArray);
}

void recomputeThdArray() {
    sensor().video.thdArray.fill(thresholdLevel(sensor().geometry.ADCMAX, sensor().parameter.para1[VideoThdFix]));
}

int CC_NEDITEdgeLeft(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK) ContextHelp(pPA, PA::NEDITEdgeLeft, kEdgeLeftHelp, 10, -20);
    if (event != EVENT_COMMIT) return 0;
    const EvalEdit edit = clampEvalBegin(GetCtrlInt(pPA, PA::NEDITEdgeLeft), sensor().geometry);
    // An accepted value reaches the parameter block when the panels are read.
    if (edit.clamped) sensor().parameter.para0[EvalBegin] = static_cast<uint16_t>(edit.value);
    SetCtrlVal(pPA, PA::NEDITEdgeLeft, edit.value);
    graph(PA::BARGRAPH)->SetGraphCursor(EvalBeginCursor, edit.value, kEditCursorY);
    return 0;
}

int CC_NEDITEdgeRight(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK) {
        // The box opens to the left of the field, which sits near the panel's right edge.
        const int width = GetCtrlBoundingRect(pPA, PA::NEDITEdgeRight).width();
        ContextHelp(pPA, PA::NEDITEdgeRight, kEdgeRightHelp, -width - 100, -20, false);
    }
    if (event != EVENT_COMMIT) return 0;
    const EvalEdit edit = clampEvalEnd(GetCtrlInt(pPA, PA::NEDITEdgeRight), sensor().geometry);
    if (edit.clamped) sensor().parameter.para0[EvalEnd] = static_cast<uint16_t>(edit.value);
    SetCtrlVal(pPA, PA::NEDITEdgeRight, edit.value);
    graph(PA::BARGRAPH)->SetGraphCursor(EvalEndCursor, edit.value, kEditCursorY);
    return 0;
}

// Switching the binarised view on starts both threshold lines from the
// percentages of the parameter block; switching it off waits for the next profile.
int CC_TOGGButtonRaw(QWidget*, int event) {
    if (event != EVENT_COMMIT || GetCtrlInt(pPA, PA::TOGGButtonRaw) == 0) return 0;
    recomputeThdArray();
    sensor().video.thdArrayDYN.fill(thresholdLevel(sensor().geometry.ADCMAX, sensor().parameter.para1[VideoThdAuto]));
    return 0;
}

// Both video graphs share the roll graph's area, so the help box is placed by it.
int CC_GRAPHVideo(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(pPA, PA::GRAPHRaw, kVideoGraphHelp, 80, 40, false, HelpBox::Graph);
    return 0;
}

int CC_GRAPHData(QWidget* control, int event) {
    return CC_GRAPHVideo(control, event);
}

void installVideoViewCallbacks() {
    // Analog-Out-Mode 3 shows Max - Min, negative while the minimum lies above
    // the maximum (as after a reset of the extremes).
    static_cast<QSpinBox*>(Ctrl(pPA, PA::OUTVALUE))->setMinimum(-65535);
    InstallCtrlCallback(Ctrl(pPA, PA::NEDITEdgeLeft), CC_NEDITEdgeLeft);
    InstallCtrlCallback(Ctrl(pPA, PA::NEDITEdgeRight), CC_NEDITEdgeRight);
    InstallCtrlCallback(Ctrl(pPA, PA::TOGGButtonRaw), CC_TOGGButtonRaw);
    InstallCtrlCallback(Ctrl(pPA, PA::GRAPHVideo), CC_GRAPHVideo);
    InstallCtrlCallback(Ctrl(pPA, PA::GRAPHData), CC_GRAPHData);
    labelVideoGraphs();
}
