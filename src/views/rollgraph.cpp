// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollgraph.h"
#include "views/sensor.h"

#include "core/parameters.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/stripchart.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/videoview.h"

#include <QColor>

namespace {

// In the order of a sample's values: the limits green, the teach value black,
// the measured value and its analogue envelopes red.
constexpr uint32_t kTraceColours[kRollTraces] = {0x008000, 0x008000, 0x000000,
                                                 0xFF0000, 0xFF0000, 0xFF0000};
constexpr int kBandAlpha = 48;

const QString kZoomHelp = QStringLiteral(
    "ZOOM-TOGGLE-BUTTON:\nActivate / Deactivate automatic\nzoom function for y-axis of "
    "\nmeasurement-values. RUN-mode");
const QString kRollGraphHelp = QStringLiteral(
    "ROLL-GRAPH-WINDOW:\nVisualizes the actual measurement value\nin pixel. The Graph is "
    "displayed in a\n'roll-mode', the latest value is rolling from\nthe left (index=100) to the "
    "right.\nThe baudrate of the serial rs232-interface\nlimits the update-rate of this graph.");

StripChartCtrl* chart() {
    return forms().main.GRAPHRaw;
}

// One point per history sample, so the screen holds exactly the history and
// the newest sample sits at the left end. Each setting is made only when it
// differs, since the chart is fed with every measurement frame.
void configureChart(StripChartCtrl* c) {
    c->setTraceCount(kRollTraces);
    c->setPointsPerScreen(kRollSamples);
    if (!c->newestAtLeft()) c->setNewestAtLeft(true);
    for (int t = 0; t < kRollTraces; ++t) {
        const QColor colour = QColor::fromRgb(QRgb(kTraceColours[t]));
        if (c->traceColour(t + 1) != colour) c->setTraceColour(t + 1, colour);
    }
}

// Axis titles with units, the newest end named, and the band between the two
// limit traces shaded in their green.
void labelChart(StripChartCtrl* c) {
    c->setAxisCaption(VAL_XAXIS, QStringLiteral("samples ago"));
    c->setAxisCaption(VAL_LEFT_YAXIS, QStringLiteral("pixel"));
    c->setXTickText(
        [](double age) { return age == 0 ? QStringLiteral("0 newest") : QString::number(age); });
    QColor band = QColor::fromRgb(QRgb(kTraceColours[0]));
    band.setAlpha(kBandAlpha);
    c->setBand(2, 1, band);
}

void setYAxis(StripChartCtrl* c, const ZoomRange& zoom) {
    if (forms().main.TOGGButtonZoom->isChecked())
        c->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, zoom.low, zoom.high);
    else
        c->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, sensor().geometry.ccdvirtpixel);
}

} // namespace

void noteRollSample() {
    const RollGraphModel model =
        rollGraphModel(sensor().live, sensor().parameter, sensor().geometry.ccdvirtpixel);
    pushRollSample(displays().rollHistory, model.sample);
}

void showRollGraph() {
    const RollGraphModel model =
        rollGraphModel(sensor().live, sensor().parameter, sensor().geometry.ccdvirtpixel);
    showToleranceMillimetres(model.tolerances);
    const RollHistory& history = displays().rollHistory;
    colourValueDisplays(toleranceColour(sensor().live.Mvalue, model.limits));
    StripChartCtrl* c = chart();
    configureChart(c);
    setYAxis(c, model.zoom);
    // The chart keeps its own points: replace them with the history rather
    // than append, so that it never shows a sample twice.
    c->ClearStripChart();
    c->PlotStripChart(history.data(), static_cast<int>(history.size()));
}

int CC_TOGGButtonZoom(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK) ContextHelp(forms().main.TOGGButtonZoom, kZoomHelp, 10, -10);
    return 0;
}

int CC_GRAPHRaw(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().main.GRAPHRaw, kRollGraphHelp, 80, 40, false, HelpBox::Graph);
    return 0;
}

void installRollGraphCallbacks() {
    InstallCtrlCallback(forms().main.TOGGButtonZoom, CC_TOGGButtonZoom);
    InstallCtrlCallback(forms().main.GRAPHRaw, CC_GRAPHRaw);
    labelChart(chart());
}
