// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO rates against the simulated sensor, beside the limit the
// serial line sets, and the console's CPU time per wall second. The sensor
// runs in a thread of its own, so the CPU time of the console's (main)
// thread is the console's alone. The panels are shown (offscreen) and
// painted as in use. Prints figures only.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorsim.h"
#include "sensorthread.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
constexpr double kRunSeconds = 6.0;

int measurementRequests(SensorThread& simulated) {
    int n = 0;
    simulated.call([&n](SensorSim& s) {
        for (const QByteArray& r : s.requests())
            n += r.size() > 3 && uint8_t(r[2]) == 0 && uint8_t(r[3]) == 8;
        s.clearRequests();
    });
    return n;
}

// Runs one mode for kRunSeconds and prints its rate, the line's limit for
// it and the console's CPU share.
void measure(SensorThread& simulated, const char* mode, void (*loop)(), int baudIndex,
             int bytesPerCycle, bool lineTime) {
    const long baud = baudRateOfIndex(baudIndex);
    simulated.call([baud, lineTime](SensorSim& s) {
        s.setSensorBaudRate(baud);
        s.setLineTimeEmulation(lineTime);
    });
    sensor().InitRS232(1, baudIndex);
    measurementRequests(simulated);
    QTimer::singleShot(int(kRunSeconds * 1000), [] { sensor().requestStop(); });
    const double cpu0 = threadCpuSeconds();
    const double t0 = Timer();
    loop(); // returns at once; the mode runs in the event loop until the stop
    sleepUntil([] { return sensor().activity() == Activity::Idle; }, Timer() + kRunSeconds + 10);
    const double wall = Timer() - t0;
    const double cpu = threadCpuSeconds() - cpu0;
    // The answer to the last request is still on its way: let it arrive
    // before the next run, or it would start a second chain of requests.
    sleepUntil([] { return false; }, Timer() + 0.2);
    FlushInQ(1);
    const int count = measurementRequests(simulated);
    const double rate = count / wall;
    if (lineTime) {
        const double limit = baud / 10.0 / bytesPerCycle;
        std::printf("%-5s %6ld baud: %6.1f /s, line limit %6.1f /s, ratio %5.1f %%; console CPU "
                    "%.3f s per s (%.1f %% of a core)\n",
                    mode, baud, rate, limit, 100.0 * rate / limit, cpu / wall, 100.0 * cpu / wall);
    } else {
        std::printf("%-5s %6ld baud, sensor answering at once: %6.1f /s; console CPU %.1f %% of a "
                    "core\n",
                    mode, baud, rate, 100.0 * cpu / wall);
    }
}

void video() {
    sensor().blockSource = 0;
    sensor().PushVIDEO();
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread simulated(dir.path());
    if (!simulated.ok || !LoadPanels()) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    forms().mainPanel->show();
    constexpr int kRunBytes = 36 + 36;
    constexpr int kVideoBytes = 36 + 36 + 4 * (36 + 128);
    for (int baudIndex : {1, 3, 4})
        measure(
            simulated, "RUN", [] { sensor().PushRUN(); }, baudIndex, kRunBytes, true);
    measure(simulated, "VIDEO", video, 4, kVideoBytes, true);
    measure(
        simulated, "RUN", [] { sensor().PushRUN(); }, 4, kRunBytes, false);
    CloseCom(1);
    DiscardPanels();
    return 0;
}
