// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the graph controls cost per frame: storing a 256-point video
// curve, cursors and bars (what one measurement frame plots), and painting the
// result offscreen; likewise the 600-value roll-graph history on the strip chart.
#include "platform/graph.h"
#include "platform/stripchart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Both the number of loops and the divisor in report(), so the printed figures are means per
// cycle.
constexpr int kCycles = 1000;

// Totals in milliseconds over all kCycles cycles, not per-cycle values; report() does the
// division.
struct Cost {
    double plotMs = 0;
    double paintMs = 0;
};

void report(const char* what, const Cost& cost) {
    std::printf("%-40s plot %8.4f ms/cycle   paint %8.4f ms/paint\n", what, cost.plotMs / kCycles,
                cost.paintMs / kCycles);
}

// The painter is destroyed on return, so its teardown falls within the caller's timed span.
void paint(QWidget& widget, QImage& image) {
    QPainter painter(&image);
    widget.render(&painter);
}

Cost benchGraph(QImage& image) {
    GraphCtrl graph;
    graph.resize(image.size());
    graph.SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, 4096);
    graph.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, 1024);
    // The x values run from 1 to 1 + 255 * 16 = 4081, within the manual axis of 1 to 4096.
    std::vector<double> x(256), y(256), threshold(256, 409);
    for (int i = 0; i < 256; ++i)
        x[i] = 1 + i * 16.0;
    Cost cost;
    QElapsedTimer clock;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // The phase moves with the cycle so that successive frames differ; filling y stays outside
        // the timed span.
        for (int i = 0; i < 256; ++i)
            y[i] = 512 + 400 * std::sin((i + cycle) * 0.05);
        clock.start();
        // Clearing the previous cycle's curves is counted as part of the plotting cost.
        graph.DeleteGraphPlot(-1);
        graph.PlotXY(x.data(), y.data(), 256, QColor(0xFF0000));
        graph.PlotXY(x.data(), threshold.data(), 256, QColor(0x008000));
        graph.SetGraphCursor(1, 2048 + cycle, 0.75);
        cost.plotMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        paint(graph, image);
        cost.paintMs += clock.nsecsElapsed() / 1e6;
    }
    return cost;
}

Cost benchStripChart(QImage& image) {
    StripChartCtrl chart;
    chart.resize(image.size());
    chart.setTraceCount(6);
    chart.setPointsPerScreen(101);
    chart.setNewestAtLeft(true);
    chart.SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0, 4096);
    std::vector<double> history(600);
    Cost cost;
    QElapsedTimer clock;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // Six traces interleaved: i / 6 is the sample (integer division) and i % 6 the trace. For
        // i = 13 that is sample 2 of trace 1, raised by 100.
        for (int i = 0; i < 600; ++i)
            history[i] = 2048 + 1000 * std::sin((i / 6 + cycle) * 0.1) + (i % 6) * 100;
        clock.start();
        chart.PlotStripChart(history.data(), 600);
        cost.plotMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        paint(chart, image);
        cost.paintMs += clock.nsecsElapsed() / 1e6;
    }
    return cost;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which loads the platform plugin in its constructor; a platform
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    std::printf("%d cycles, %dx%d pixels\n", kCycles, image.width(), image.height());
    report("graph: 2 x PlotXY(256 points) + cursor", benchGraph(image));
    report("strip chart: 6 traces x 100 samples", benchStripChart(image));
    return 0;
}
