// SPDX-License-Identifier: GPL-3.0-or-later
// Wall time of the whole link start-up against the simulated sensor with line
// time, beside the physical floor: the pauses between the steps plus the
// time every request and reply spends on the line. Prints figures only.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorsim.h"
#include "startupfloor.h"
#include "views/sensor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {
void measure(SensorSim& sim, int baudIndex, long baud, int runs) {
    sim.setSensorBaudRate(baud);
    const bool lineTime = sim.lineTimeEmulation();
    double total = 0;
    int linked = 0;
    for (int i = 0; i < runs; ++i) {
        sensor().InitRS232(1, baudIndex);
        const double t0 = Timer();
        linked += sensor().InitRS232DataExchange() == 1;
        total += Timer() - t0;
    }
    const double wall = total / runs;
    const double line = lineTime ? lineSeconds(kStartUpLineBytes, baud) : 0.0;
    const double floor = kStartUpPauses + line;
    std::printf("%6ld baud%s: start-up %.3f s (%d of %d linked); floor %.3f s (pauses %.3f + "
                "line %.3f); console overhead %.3f s = %.1f %% of the floor\n",
                baud, lineTime ? "" : " (no line time)", wall, linked, runs, floor, kStartUpPauses,
                line, wall - floor, 100.0 * (wall - floor) / floor);
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorSim sim;
    if (!LoadPanels() || !sim.start() || !sim.bind(dir.path(), 1)) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    sim.setLineTimeEmulation(true);
    measure(sim, 1, 19200, 5);
    measure(sim, 4, 115200, 10);
    // The sensor answering at once: what is left beyond the pauses is the
    // console's own work (and the simulator's).
    sim.setLineTimeEmulation(false);
    measure(sim, 4, 115200, 10);
    CloseCom(1);
    DiscardPanels();
    return 0;
}
