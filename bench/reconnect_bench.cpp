// SPDX-License-Identifier: GPL-3.0-or-later
// Reconnect after unplug against the simulated sensor: the console's CPU
// time while it waits for the vanished device, and the seconds from the
// device's return to a completed link start-up. Prints figures only.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "sensorsim.h"
#include "views/sensor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {
constexpr double kWaitSeconds = 3.0;
constexpr double kGiveUp = 10.0;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    const double end = Timer() + seconds;
    while (!done() && Timer() < end)
        sleepUntil(done, end);
    return done();
}

bool connected() {
    return sensor().report.condition == LinkCondition::Connected;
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
    sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate);
    if (sensor().InitRS232DataExchange() != 1) return 1;
    constexpr int kRuns = 5;
    double returnTotal = 0, cpuTotal = 0;
    for (int run = 0; run < kRuns; ++run) {
        sim.hangUp();
        if (!waitFor([] { return sensor().awaitingDevice(); }, kGiveUp)) return 1;
        const double cpu0 = cpuSeconds();
        const double t0 = Timer();
        waitFor([] { return false; }, kWaitSeconds);
        const double waitCpu = (cpuSeconds() - cpu0) / (Timer() - t0);
        sim.comeBack();
        const double back = Timer();
        if (!waitFor(connected, kGiveUp)) return 1;
        const double toConnected = Timer() - back;
        std::printf("run %d: CPU while waiting %.3f %%, return to \"Connected\" %.3f s\n", run + 1,
                    100.0 * waitCpu, toConnected);
        returnTotal += toConnected;
        cpuTotal += waitCpu;
    }
    std::printf("mean (19200 Bd, line time, device checked every %d ms): CPU while waiting "
                "%.3f %%, return to \"Connected\" %.3f s\n",
                kDeviceCheckMs, 100.0 * cpuTotal / kRuns, returnTotal / kRuns);
    return 0;
}
