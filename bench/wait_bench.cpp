// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of a wait: CPU time of a 1.5 s wait on a silent sensor, and round
// trips per second through the real serial path with a sensor that answers
// at once. Prints figures; passes or fails nothing.
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorsim.h"
#include "views/sensor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One request and the wait for its answer, through the session's exchange.
int askForAnswer(uint16_t command) {
    return sensor().exchange({command}, Expected::quietly(RX_ANSWER));
}

void silentWait() {
    const double cpu0 = cpuSeconds(), wall0 = Timer();
    const int kind = askForAnswer(2);
    const double wall = Timer() - wall0, cpu = cpuSeconds() - cpu0;
    std::printf("silent sensor: wait ended with kind %d after %.3f s wall, %.4f s CPU "
                "= %.4f CPU seconds per wall second\n",
                kind, wall, cpu, cpu / wall);
}

void roundTrips(int count, const char* what) {
    const double cpu0 = cpuSeconds(), wall0 = Timer();
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        answered += askForAnswer(2) == RX_ANSWER;
    }
    const double wall = Timer() - wall0;
    std::printf("answering sensor (%s): %d of %d answered, %.1f round trips/s, "
                "%.3f CPU seconds per wall second (console and simulator together)\n",
                what, answered, count, count / wall, (cpuSeconds() - cpu0) / wall);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorSim sim;
    if (!sim.start() || !sim.bind(dir.path(), 1) || sensor().InitRS232(1, 4) != 0) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    sim.setSilent(true);
    silentWait();
    sim.setSilent(false);
    roundTrips(3000, "no line time");
    // With line time a round trip is 72 bytes of 10 bits: the line's own limit
    // is 160 round trips/s at 115200 baud.
    sim.setLineTimeEmulation(true);
    sim.setSensorBaudRate(115200);
    std::printf("line limit at 115200 baud: %.1f round trips/s\n", 115200.0 / 720.0);
    roundTrips(320, "line time at 115200 baud");
    CloseCom(1);
    return 0;
}
