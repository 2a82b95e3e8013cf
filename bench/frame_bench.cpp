// SPDX-License-Identifier: GPL-3.0-or-later
// What the RUN loop spends on the views per measurement frame, on the real
// panels: the live displays and bars of the video view and the roll graph's
// new sample. Prints figures only.
#include "app/shell.h"
#include "platform/appdir.h"
#include "views/rollgraph.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kFrames = 5000;
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    if (!LoadPanels()) {
        std::fprintf(stderr, "cannot load the panels\n");
        return 1;
    }
    resetConsoleState();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kFrames; ++i) {
        sensor().live.Mvalue = uint16_t(480 + i % 80); // in and out of the tolerance band
        PlotVIDEOBarGraph();
        noteRollSample();
        showRollGraph();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%d measurement frames: %.4f ms per frame on the views (%.0f frames/s)\n", kFrames,
                ms / kFrames, kFrames * 1000.0 / ms);
    DiscardPanels();
    return 0;
}
