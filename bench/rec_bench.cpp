// SPDX-License-Identifier: GPL-3.0-or-later
// The data recorder against the simulated sensor, through the real serial
// path, with the panels shown (offscreen):
//  - RS-232-Mode 0 with increment 0 and line time: samples per second beside
//    the line's limit (72 bytes per sample) at 19200 and 115200 baud;
//  - mode 0 at 0.05 s for 2000 samples: the mean period and its spread
//    against the increment, and the console's CPU per wall second;
//  - about a million samples with the sensor answering at once: the
//    console's resident memory at the start and at the end, and the size of
//    the record files.
// The sensor runs in a thread of its own, so the CPU time of the main thread
// is the console's. Prints figures only. The record files go to a temporary
// folder; an argument names another folder for the long recording (a RAM
// disk keeps the cost of syncing every row to a disk out of that figure).
#include "app/shell.h"
#include "link/frames.h"
#include "link/port.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "recorder/recorder.h"
#include "sensorthread.h"
#include "ui/ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kBytesPerSample = 36 + 36;
constexpr int kMaxSamples = 65535; // the samples field is 16 bits wide

// Every question is answered yes: a record file is overwritten.
struct Yes : PopupSeam {
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return {};
    }
};

// When each recorder request reached the sensor (seconds of Timer()).
struct RequestClock {
    std::mutex lock;
    std::vector<double> times;
};

double residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0);
}

void configure(SensorThread& sensor, int baudIndex, bool lineTime) {
    const long baud = baudRateOfIndex(baudIndex);
    sensor.call([baud, lineTime](SensorSim& s) {
        s.setSensorBaudRate(baud);
        s.setLineTimeEmulation(lineTime);
        s.clearRequests();
    });
    InitRS232(1, baudIndex);
}

// One recording in mode 0; stopAfter > 0 stops it after that many seconds.
// Returns the wall seconds it took.
double record(int samples, double increment, double stopAfter) {
    SetCtrlVal(pRec, REC::DROPrs232mode, 0);
    SetCtrlVal(pRec, REC::NUMsample, samples);
    SetCtrlVal(pRec, REC::NUMinctime, increment);
    if (stopAfter > 0)
        QTimer::singleShot(int(stopAfter * 1000), [] { lnk.stop_flag = STOP_STOPPED; });
    const double t0 = Timer();
    CallCtrlCallback(Ctrl(pRec, REC::CBTNStartRecord), EVENT_COMMIT);
    return Timer() - t0;
}

int rowsWritten() {
    return GetCtrlInt(pRec, REC::RECCOUNT);
}

void lineRate(SensorThread& sensor, int baudIndex) {
    configure(sensor, baudIndex, true);
    const double cpu0 = threadCpuSeconds();
    const double wall = record(kMaxSamples, 0.0, 6.0);
    const double cpu = threadCpuSeconds() - cpu0;
    const long baud = baudRateOfIndex(baudIndex);
    const double rate = rowsWritten() / wall;
    const double limit = baud / 10.0 / kBytesPerSample;
    std::printf("mode 0, increment 0, %6ld baud: %7.1f samples/s, line limit %7.1f /s, ratio "
                "%5.1f %%; console CPU %.1f %% of a core\n",
                baud, rate, limit, 100.0 * rate / limit, 100.0 * cpu / wall);
}

void periodStatistics(SensorThread& sensor, RequestClock& clock) {
    configure(sensor, 1, true);
    {
        std::lock_guard guard(clock.lock);
        clock.times.clear();
    }
    const int samples = 2000;
    const double increment = 0.05;
    const double cpu0 = threadCpuSeconds();
    const double wall = record(samples, increment, 0.0);
    const double cpu = threadCpuSeconds() - cpu0;
    std::vector<double> times;
    sensor.call([&](SensorSim&) {
        std::lock_guard guard(clock.lock);
        times = clock.times;
    });
    double sum = 0, squares = 0, shortest = 1e9, longest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const double d = times[i] - times[i - 1];
        sum += d;
        squares += d * d;
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    const double n = double(times.size() - 1);
    const double mean = sum / n;
    const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
    std::printf("mode 0, increment %.3f s, %d samples at 19200 baud: %zu requests in %.2f s "
                "(ideal %.2f s); period mean %.5f s, standard deviation %.5f s, min %.5f s, max "
                "%.5f s; console CPU %.2f %% of a core\n",
                increment, samples, times.size(), wall, samples * increment, mean, spread, shortest,
                longest, 100.0 * cpu / wall);
}

// The samples field allows 65535 samples per recording: a million samples
// are 16 recordings back to back into the same record file.
void longRecording(SensorThread& sensor, const QString& folder) {
    paths.rec_fname = MakePathname(folder, QStringLiteral("RECORD.DAT"));
    std::printf("long recording into %s\n", qPrintable(folder));
    configure(sensor, 4, false);
    const int recordings = 16;
    double before = 0.0, wall = 0.0, cpu = 0.0;
    qint64 bytes = 0;
    for (int i = 0; i < recordings; ++i) {
        if (i == 0) QTimer::singleShot(1000, [&before] { before = residentKilobytes(); });
        const double cpu0 = threadCpuSeconds();
        wall += record(kMaxSamples, 0.0, 0.0);
        cpu += threadCpuSeconds() - cpu0;
        bytes += QFileInfo(paths.rec_fname).size();
    }
    const double after = residentKilobytes();
    std::printf("%d samples (%d recordings of %d), sensor answering at once: %.0f samples/s, "
                "console CPU %.1f %% of a core; resident memory %.0f kB after 1 s, %.0f kB at "
                "the end (%+.0f kB); record file %lld bytes each, %lld bytes in all\n",
                recordings * kMaxSamples, recordings, kMaxSamples, recordings * kMaxSamples / wall,
                100.0 * cpu / wall, before, after, after - before,
                static_cast<long long>(QFileInfo(paths.rec_fname).size()),
                static_cast<long long>(bytes));
}
} // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread sensor(dir.path());
    if (!sensor.ok || !LoadPanels()) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    Yes yes;
    setPopupSeam(&yes);
    paths.rec_fname = MakePathname(dir.path(), QStringLiteral("RECORD.DAT"));
    pPA->show();
    pRec->show();
    // The sensor's request log would grow with every sample; the clock keeps
    // only the times.
    RequestClock clock;
    sensor.call([&clock](SensorSim& s) {
        QObject::connect(&s, &SensorSim::requestReceived, &s, [&clock, &s] {
            std::lock_guard guard(clock.lock);
            clock.times.push_back(Timer());
            if (clock.times.size() > 4000) clock.times.clear();
            s.clearRequests();
        });
    });
    for (int baudIndex : {1, 4})
        lineRate(sensor, baudIndex);
    periodStatistics(sensor, clock);
    longRecording(sensor, argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path());
    CloseCom(1);
    DiscardPanels();
    return 0;
}
