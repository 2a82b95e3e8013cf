// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics view costs: a record file of a million rows opened
// (read row by row into the figures, the control chart and the value counts)
// and drawn (the plots made and the window painted); one live sample taken
// during a recording of 65,535 samples; and one paced redraw of that
// recording. Prints figures only.
#include "recorder/recorder.h"
#include "recorder/recording.h"
#include "recorder/statsview.h"
#include "recordfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRecording = 65535;

void openFile(StatsView& view, const QString& path) {
    QElapsedTimer t;
    t.start();
    if (!view.openRecordFile(path)) return;
    const double opened = double(t.nsecsElapsed()) / 1e6;
    view.grab(); // paints the window with its three graphs
    std::printf("open %d rows: %.0f ms read and plotted, %.0f ms with the window painted\n",
                kBenchRows, opened, double(t.nsecsElapsed()) / 1e6);
}

void liveSamples(StatsView& view) {
    view.showRecording();
    std::vector<double> costs;
    costs.reserve(kRecording);
    QElapsedTimer t;
    for (int i = 0; i < kRecording; ++i) {
        const RecordSample s = benchSampleAt(i);
        t.start();
        recorder().samples.push_back(s);
        addToStatistics(s);
        statsSampleTaken(s);
        costs.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    std::sort(costs.begin(), costs.end());
    std::printf("live sample (%d): median %.2f us, 99.9 %% %.2f us, worst %.2f us\n", kRecording,
                costs[costs.size() / 2], costs[costs.size() * 999 / 1000], costs.back());
    // The second redraw shows the steady state: the axes' pictures are kept.
    for (int pass = 1; pass <= 2; ++pass) {
        t.start();
        view.redraw();
        const double plotted = double(t.nsecsElapsed()) / 1e6;
        view.grab();
        std::printf("live redraw %d of %d samples: %.2f ms plotted, %.2f ms with the window "
                    "painted\n",
                    pass, kRecording, plotted, double(t.nsecsElapsed()) / 1e6);
    }
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("RECORD.DAT");
    if (!writeBenchRecordFile(path)) return 1;
    StatsView view(nullptr);
    view.resize(1200, 800);
    recorder().statsView = &view;
    view.show();
    const long before = peakKilobytes();
    openFile(view, path);
    std::printf("peak memory: %ld kB before the file, %ld kB after\n", before, peakKilobytes());
    liveSamples(view);
    recorder().statsView = nullptr;
    return 0;
}
