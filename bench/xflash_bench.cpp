// SPDX-License-Identifier: GPL-3.0-or-later
// Wall time of the full 2048-word linearisation write into the simulated
// sensor's X-FLASH with line time, beside the physical floor: the clear
// request and 256 block writes, each a 36-byte request and a 36-byte answer
// on the line, one after the other. The sensor runs in a thread of its own;
// the panels are shown (offscreen) and painted as in use. Prints figures only.
#include "answers.h"
#include "app/shell.h"
#include "calibration/xflash.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "sensorthread.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {
constexpr int kExchanges = 1 + 256;
constexpr int kExchangeBytes = 36 + 36;

void measure(SensorThread& simulated, int baudIndex, long baud, bool lineTime) {
    int before = 0;
    simulated.call([&](SensorSim& s) {
        s.setSensorBaudRate(baud);
        s.setLineTimeEmulation(lineTime);
        before = s.repliesSent();
    });
    sensor().InitRS232(1, baudIndex);
    forms().calib.WriteXFLASH->setVisible(true);
    forms().calib.WriteXFLASH->setEnabled(true);
    const double cpu0 = threadCpuSeconds();
    const double t0 = Timer();
    CallCtrlCallback(forms().calib.WriteXFLASH, EVENT_COMMIT);
    const double wall = Timer() - t0;
    const double cpu = threadCpuSeconds() - cpu0;
    int exchanges = 0;
    simulated.call([&](SensorSim& s) { exchanges = s.repliesSent() - before; });
    if (!lineTime) {
        std::printf("%6ld baud, sensor answering at once: %d exchanges in %.3f s, %.3f ms each, "
                    "console CPU %.3f ms each; \"%s\"\n",
                    baud, exchanges, wall, 1000.0 * wall / exchanges, 1000.0 * cpu / exchanges,
                    qPrintable(sensor().status));
        return;
    }
    const double floor = kExchanges * kExchangeBytes * 10.0 / baud;
    std::printf("%6ld baud: %d exchanges in %.3f s; floor %.3f s (%d x %d bytes); %.1f %% above "
                "the floor; console CPU %.1f %% of a core; \"%s\"\n",
                baud, exchanges, wall, floor, kExchanges, kExchangeBytes,
                100.0 * (wall - floor) / floor, 100.0 * cpu / wall, qPrintable(sensor().status));
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread simulated(dir.path());
    BenchAnswers answers;
    answers.table = dir.filePath("XF-LINEAR.DAT");
    if (!simulated.ok || !LoadPanels() || !writeTable(answers.table)) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    setPopupSeam(&answers);
    sensor().geometry.hwtype = 80; // the 2048-word table
    sensor().geometry.ccdvirtpixel = sensor().geometry.ccdsubpixel = 4096;
    forms().mainPanel->show();
    measure(simulated, 1, 19200, true);
    measure(simulated, 4, 115200, true);
    // What is left without line time is the console's own work per exchange
    // and the way through the pseudo-terminal.
    measure(simulated, 4, 115200, false);
    setPopupSeam(nullptr);
    CloseCom(1);
    DiscardPanels();
    return 0;
}
