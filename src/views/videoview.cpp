// SPDX-License-Identifier: GPL-3.0-or-later
#include "videoview.h"

#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/sensor.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QSpinBox>
#include <QWidget>

namespace {
// Shows the session's live values, video buffers and parameter block as two graphs with a shared x
// mapping and a set of number displays. updateVideoView sets the video graph's axes, has
// PlotVIDEOBarGraph refresh the displays and bands, binarises the profile if the raw toggle is on,
// and ends in PlotVIDEOCurve. redrawStoredThreshold takes a shorter path through the same two plot
// functions. The callbacks of the two edge fields move their cursors at once instead of waiting
// for a redraw. Everything is read through sensor(), forms() and displays(), so the panels must be
// loaded before any function here is called.
constexpr int kSamples = 256;
// A redraw puts the cursors at 0.75. A committed edit lifts the edited cursor to 1.0, where it
// stays until the next redraw brings it back.
constexpr double kCursorY = 0.75, kEditCursorY = 1.0;
// The tolerance windows end at 0.35 and the shadow begins at 0.25, so the two overlap in a narrow
// strip where they share pixels.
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

// The constants carry no alpha byte. fromRgb ignores alpha and gives an opaque colour, where
// fromRgba would make them fully transparent.
QColor colour(uint32_t rgb) {
    return QColor::fromRgb(QRgb(rgb));
}

// The text colour changes only when the test's outcome does, so a steady
// value costs no restyling of the display.
void setTextColour(QWidget* display, const QColor& text) {
    if (display->palette().color(QPalette::Text) == text) return;
    // Starting from the display's own palette keeps its other roles, such as the background, as
    // they are.
    QPalette palette = display->palette();
    palette.setColor(QPalette::Text, text);
    display->setPalette(palette);
}

// The caller passes the tolerances in, so the millimetre limits shown here and the colour test
// that follows rest on the same pair. The 1000.0 makes the division a floating-point one: a
// umValue of 12345 shows as 12.345.
void showLiveValues(const Tolerances& tolerances) {
    setValue(forms().main.LEFTEDGE, sensor().live.Ledge);
    setValue(forms().main.RIGHTEDGE, sensor().live.Redge);
    setValue(forms().main.PIXELVALUE, sensor().live.Mvalue);
    setValue(forms().main.MAXVALUE, sensor().live.anaMax);
    setValue(forms().main.MINVALUE, sensor().live.anaMin);
    setValue(forms().main.OUTVALUE,
             outputValue(sensor().parameter.para0[AnalogOutMode], sensor().live));
    setValue(forms().main.MMVALUE, sensor().live.umValue / 1000.0);
    showToleranceMillimetres(tolerances);
}

// The two step boxes, the operating mode switch and the software version decide which object field
// follows the measured value. A field that is not selected is left untouched and so keeps its last
// reading, while both slopes are refreshed on every call.
void showCalibrationFields() {
    const CalibrationFields fields = calibrationFields(
        forms().calib.CheckStep1->isChecked(), forms().calib.CheckStep2->isChecked(),
        forms().calib.BINSWopmode->isChecked(), sensor().geometry.softversion);
    setValue(forms().calib.SLOPELEFT, sensor().live.slopeL);
    setValue(forms().calib.SLOPERIGHT, sensor().live.slopeR);
    if (fields.object1) setValue(forms().calib.LIVEVALUE1, sensor().live.Mvalue);
    if (fields.object2) setValue(forms().calib.LIVEVALUE2, sensor().live.Mvalue);
}

void plotSpan(GraphCtrl* bar, const Span& span, double bottom, double top, uint32_t rgb) {
    bar->PlotRectangle(span.from, bottom, span.to, top, colour(rgb), colour(rgb));
}

void drawBarGraph(const BarGraphModel& m) {
    GraphCtrl* bar = forms().main.BARGRAPH;
    bar->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    bar->SetGraphCursor(EvalBeginCursor, m.evalBegin, kCursorY);
    bar->SetGraphCursor(EvalEndCursor, m.evalEnd, kCursorY);
    // Removes the bands of the previous refresh, which would otherwise pile up. The cursors are
    // addressed by number and simply moved.
    bar->DeleteGraphPlot(-1);
    bar->SetGraphCursor(MarkerCursor, m.marker, kCursorY);
    if (m.hasShadow) plotSpan(bar, m.shadow, kShadowBottom, kShadowTop, kShadowColour);
    // With a windowCount of 0 no tolerance band is drawn.
    for (int i = 0; i < m.windowCount; ++i)
        plotSpan(bar, m.windows[i], kWindowBottom, kWindowTop, kWindowColour);
}

// The video graph and the bar graph below it share one x mapping, so that an
// edge in the profile lines up with its bar: the same left margin, wide
// enough for the video graph's labels and title.
void alignVideoGraphs() {
    GraphCtrl* video = forms().main.GRAPHVideo;
    const QFontMetrics fm(video->font());
    // Room for five digits, one text height for the title and 8 pixels of air. With 7-pixel digits
    // and a height of 16 this gives 35 + 16 + 8 = 59. Only the video graph's font is measured, and
    // both graphs get the result.
    const int margin = fm.horizontalAdvance(QStringLiteral("00000")) + fm.height() + 8;
    for (GraphCtrl* graph : {video, forms().main.BARGRAPH})
        graph->setLeftMargin(margin);
}

void labelVideoGraphs() {
    GraphCtrl* video = forms().main.GRAPHVideo;
    video->setAxisCaption(VAL_XAXIS, QStringLiteral("pixel"));
    video->setAxisCaption(VAL_LEFT_YAXIS, QStringLiteral("ADC counts"));
    video->setKey({{QStringLiteral("video"), colour(kProfileColour)},
                   {QStringLiteral("threshold"), colour(kThresholdColour)}});
    GraphCtrl* bar = forms().main.BARGRAPH;
    bar->setAxisCaption(VAL_XAXIS, QStringLiteral("pixel"));
    // The bands stand at fixed heights of 0 ... 1 that mean nothing to read.
    bar->setTickLabelsShown(VAL_LEFT_YAXIS, false);
    // One key entry stands for all three cursors, and its colour is taken from the marker cursor
    // itself instead of a constant here.
    bar->setKey({{QStringLiteral("shadow"), colour(kShadowColour), KeyShape::Box},
                 {QStringLiteral("tolerance"), colour(kWindowColour), KeyShape::Box},
                 {QStringLiteral("marker, E-BEG, E-END"), bar->cursor(MarkerCursor).colour,
                  KeyShape::Cursor}});
    alignVideoGraphs();
}

void showNeutralValueDisplays() {
    // The colour comes from the application's palette, because the display's own palette may still
    // hold the colour of an earlier tolerance test.
    const QColor text = QApplication::palette(forms().main.MMVALUE).color(QPalette::Text);
    setTextColour(forms().main.MMVALUE, text);
    setTextColour(forms().main.PIXELVALUE, text);
    setValue(forms().main.TOLSTATE, QStringLiteral("\u2014"));
}

// Reads the drop-down itself, not the parameter block, so a redraw follows the selection on the
// panel. Index 0 is the fixed line; any other index counts as AUTO.
bool fixedThreshold() {
    return forms().para2.DROPvthdmode->currentIndex() == 0;
}

} // namespace

void colourValueDisplays(uint32_t rgb) {
    const QColor text = colour(rgb);
    setTextColour(forms().main.MMVALUE, text);
    setTextColour(forms().main.PIXELVALUE, text);
    // Only an exact match with kInToleranceColour reads IN. Any other colour, even a different
    // green, reads OUT.
    setValue(forms().main.TOLSTATE,
             rgb == kInToleranceColour ? QStringLiteral("IN") : QStringLiteral("OUT"));
}

void noteMeasurement() {
    displays().valueMeasured = true;
}

void showToleranceMillimetres(const Tolerances& tolerances) {
    setValue(forms().main.TOLHIGH, pixelsToMillimetres(tolerances.upper, sensor().parameter));
    setValue(forms().main.TOLLOW, pixelsToMillimetres(tolerances.lower, sensor().parameter));
}

void PlotVIDEOCurve(const VideoArray& profile, const VideoArray& threshold,
                    const std::array<double, 256>& x) {
    GraphCtrl* g = forms().main.GRAPHVideo;
    g->DeleteGraphPlot(-1);
    g->PlotXY(x.data(), profile.data(), kSamples, colour(kProfileColour));
    g->PlotXY(x.data(), threshold.data(), kSamples, colour(kThresholdColour));
}

void PlotVIDEOBarGraph() {
    // Fetched once and handed on, so that the displays and the limits cannot differ within one
    // refresh.
    const Tolerances tolerances = activeTolerances(sensor().parameter, sensor().live.tol);
    showLiveValues(tolerances);
    const Limits limits = toleranceLimits(sensor().parameter.para0[TeachValue], tolerances,
                                          sensor().geometry.ccdvirtpixel);
    if (displays().valueMeasured)
        colourValueDisplays(toleranceColour(sensor().live.Mvalue, limits));
    else
        showNeutralValueDisplays();
    showCalibrationFields();
    drawBarGraph(barGraphModel(sensor().live, sensor().parameter, sensor().geometry));
}

void updateVideoView() {
    GraphCtrl* g = forms().main.GRAPHVideo;
    g->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    PlotVIDEOBarGraph();
    const bool fixed = fixedThreshold();
    g->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, sensor().geometry.ADCMAX);
    const bool raw = forms().main.TOGGButtonRaw->isChecked();
    // Has to come before the plot, because it works on adcbuf itself and the curve drawn below is
    // taken from that buffer.
    if (raw)
        binarise(sensor().video.adcbuf, fixed ? sensor().video.thdArray : sensor().video.thdArrayEE,
                 sensor().geometry.ADCMAX);
    // FIXED mode draws thdArray whether the toggle is on or off. AUTO mode draws the stored curve,
    // or with the toggle on the level line that CC_TOGGButtonRaw put into thdArrayDYN.
    const VideoArray& line = fixed ? sensor().video.thdArray
                                   : (raw ? sensor().video.thdArrayDYN : sensor().video.thdArrayEE);
    PlotVIDEOCurve(sensor().video.adcbuf, line, sensor().geometry.xArray);
}

// Neither binarises nor looks at the raw toggle: adcbuf is drawn as the last profile left it. The
// video graph's x axis is not set here and keeps its earlier range.
void redrawStoredThreshold() {
    PlotVIDEOBarGraph();
    forms().main.GRAPHVideo->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1,
                                                sensor().geometry.ADCMAX);
    PlotVIDEOCurve(sensor().video.adcbuf,
                   fixedThreshold() ? sensor().video.thdArray : sensor().video.thdArrayEE,
                   sensor().geometry.xArray);
}

void recomputeThdArray() {
    // The line is level: with ADCMAX 1000 and 45 percent every entry becomes 450.
    sensor().video.thdArray.fill(
        thresholdLevel(sensor().geometry.ADCMAX, sensor().parameter.para1[VideoThdFix]));
}

int CC_NEDITEdgeLeft(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK) ContextHelp(forms().main.NEDITEdgeLeft, kEdgeLeftHelp, 10, -20);
    if (event != EVENT_COMMIT) return 0;
    // A value out of range is replaced in the field and written to the parameter block at once;
    // the cursor then takes the same corrected value, so field and graph agree.
    const EvalEdit edit = clampEvalBegin(forms().main.NEDITEdgeLeft->value(), sensor().geometry);
    // An accepted value reaches the parameter block when the panels are read.
    if (edit.clamped) sensor().parameter.para0[EvalBegin] = static_cast<uint16_t>(edit.value);
    setValue(forms().main.NEDITEdgeLeft, edit.value);
    forms().main.BARGRAPH->SetGraphCursor(EvalBeginCursor, edit.value, kEditCursorY);
    return 0;
}

int CC_NEDITEdgeRight(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK) {
        // The box opens to the left of the field, which sits near the panel's right edge.
        const int width = boundingRect(forms().mainPanel, forms().main.NEDITEdgeRight).width();
        // With the last argument false the offset counts from the field's left edge. A field 60
        // pixels wide gives -160, which starts the box 160 pixels to the left of it.
        ContextHelp(forms().main.NEDITEdgeRight, kEdgeRightHelp, -width - 100, -20, false);
    }
    if (event != EVENT_COMMIT) return 0;
    const EvalEdit edit = clampEvalEnd(forms().main.NEDITEdgeRight->value(), sensor().geometry);
    if (edit.clamped) sensor().parameter.para0[EvalEnd] = static_cast<uint16_t>(edit.value);
    setValue(forms().main.NEDITEdgeRight, edit.value);
    forms().main.BARGRAPH->SetGraphCursor(EvalEndCursor, edit.value, kEditCursorY);
    return 0;
}

// Switching the binarised view on starts both threshold lines from the
// percentages of the parameter block; switching it off waits for the next profile.
int CC_TOGGButtonRaw(QWidget*, int event) {
    if (event != EVENT_COMMIT || !forms().main.TOGGButtonRaw->isChecked()) return 0;
    // Done on each switch-on, so a percentage changed since the last time takes effect in the
    // lines.
    recomputeThdArray();
    sensor().video.thdArrayDYN.fill(
        thresholdLevel(sensor().geometry.ADCMAX, sensor().parameter.para1[VideoThdAuto]));
    return 0;
}

// Both video graphs share the roll graph's area, so the help box is placed by it.
int CC_GRAPHVideo(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().main.GRAPHRaw, kVideoGraphHelp, 80, 40, false, HelpBox::Graph);
    return 0;
}

int CC_GRAPHData(QWidget* control, int event) {
    return CC_GRAPHVideo(control, event);
}

void installVideoViewCallbacks() {
    // Analog-Out-Mode 3 shows Max - Min, negative while the minimum lies above
    // the maximum (as after a reset of the extremes).
    forms().main.OUTVALUE->setMinimum(-65535);
    // A callback receives the different events of its control and picks out the ones it handles by
    // the event code.
    InstallCtrlCallback(forms().main.NEDITEdgeLeft, CC_NEDITEdgeLeft);
    InstallCtrlCallback(forms().main.NEDITEdgeRight, CC_NEDITEdgeRight);
    InstallCtrlCallback(forms().main.TOGGButtonRaw, CC_TOGGButtonRaw);
    InstallCtrlCallback(forms().main.GRAPHVideo, CC_GRAPHVideo);
    InstallCtrlCallback(forms().main.GRAPHData, CC_GRAPHData);
    labelVideoGraphs();
}
