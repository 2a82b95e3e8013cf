// SPDX-License-Identifier: GPL-3.0-or-later
// The data recorder against the simulated sensor, through the real serial
// path, with the panels shown (offscreen):
//  - RS-232-Mode 0 with increment 0 and line time: samples per second beside
//    the line's limit (72 bytes per sample) at 19200 and 115200 baud;
//  - mode 0 at 0.05 s for 2000 samples: the mean period and its spread
//    against the increment, and the console's CPU per wall second;
//  - RS-232-Mode 2 with the sensor sending recorder frames back to back with
//    line time at 115200 and 19200 baud: the frames sent against the rows
//    written, and how long after its frame left the sensor each row was on
//    the disk (the bench stands in for fdatasync to note when each batch of
//    rows reached the disk);
//  - about a million samples with the sensor answering at once: the
//    console's resident memory at the start and at the end, and the size of
//    the record files.
// The sensor runs in a thread of its own, so the CPU time of the main thread
// is the console's. Prints figures only. The record files go to a temporary
// folder; an argument names another folder for the long recording (a RAM
// disk keeps the cost of syncing every row to a disk out of that figure).
#include "app/shell.h"
#include "core/recordfile.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "recorder/recorder.h"
#include "sensorthread.h"
#include "ui/forms.h"
#include "views/sensor.h"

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
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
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

// Every sync of the record file: when it began and ended and how many bytes
// of the file it had put onto the disk. Written on the console's thread only.
struct Sync {
    double begin;
    double end;
    qint64 bytes;
};
std::vector<Sync> syncs;

// The recorder frames the sensor sent (Timer() when each had left it, and
// the row it is to become), noted on the sensor's thread while a streamed
// recording takes them. Noted for every polled sample too, they would grow
// the resident memory the long recording measures by a hundred bytes a sample.
struct StreamLog {
    std::mutex lock;
    bool taking = false;
    std::vector<double> sentAt;
    std::vector<QByteArray> rows;
};

double residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0);
}

void configure(SensorThread& simulated, int baudIndex, bool lineTime) {
    const long baud = baudRateOfIndex(baudIndex);
    simulated.call([baud, lineTime](SensorSim& s) {
        s.setSensorBaudRate(baud);
        s.setLineTimeEmulation(lineTime);
        s.clearRequests();
    });
    sensor().InitRS232(1, baudIndex);
}

// One recording; stopAfter > 0 stops it after that many seconds. Returns the
// wall seconds it took.
double record(int samples, double increment, double stopAfter, int mode = RecPolled) {
    setValue(forms().recorder.DROPrs232mode, mode);
    setValue(forms().recorder.NUMsample, samples);
    setValue(forms().recorder.NUMinctime, increment);
    if (stopAfter > 0) QTimer::singleShot(int(stopAfter * 1000), [] { sensor().requestStop(); });
    const double t0 = Timer();
    CallCtrlCallback(forms().recorder.CBTNStartRecord, EVENT_COMMIT);
    sleepUntil([] { return !recorder().recording; }, Timer() + 3600); // it runs in the event loop
    return Timer() - t0;
}

int rowsWritten() {
    return forms().recorder.RECCOUNT->value();
}

void lineRate(SensorThread& simulated, int baudIndex) {
    configure(simulated, baudIndex, true);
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

void periodStatistics(SensorThread& simulated, RequestClock& clock) {
    configure(simulated, 1, true);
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
    simulated.call([&](SensorSim&) {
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

// Where each row of the record file ends (bytes from the start of the file).
std::vector<qint64> rowEnds(const QByteArray& text) {
    std::vector<qint64> ends;
    int lines = 0;
    for (qsizetype at = text.indexOf("\r\n"); at >= 0; at = text.indexOf("\r\n", at + 2))
        if (++lines > 7) ends.push_back(at + 2);
    return ends;
}

// The rows that agree with the frames sent, from the first on.
int rowsInOrder(const QByteArray& text, const std::vector<QByteArray>& rows) {
    const QList<QByteArray> lines = text.split('\n').mid(7);
    int same = 0;
    while (same < int(rows.size()) && same < lines.size() && lines[same] + '\n' == rows[same])
        ++same;
    return same;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1))];
}

// From each frame leaving the sensor to the sync that put its row onto the
// disk, in milliseconds.
std::vector<double> rowLatencies(const std::vector<qint64>& ends, const std::vector<double>& sent) {
    std::vector<double> latencies;
    size_t sync = 0;
    for (size_t k = 0; k < ends.size() && k < sent.size(); ++k) {
        while (sync < syncs.size() && syncs[sync].bytes < ends[k])
            ++sync;
        if (sync == syncs.size()) break;
        latencies.push_back(1000.0 * (syncs[sync].end - sent[k]));
    }
    return latencies;
}

void streamed(SensorThread& simulated, StreamLog& log, int baudIndex, int samples) {
    configure(simulated, baudIndex, true);
    pause(0.2); // a reply of an earlier recording still on the line is no frame of this one
    simulated.call([&log](SensorSim&) {
        std::lock_guard guard(log.lock);
        log.taking = true;
        log.sentAt.clear();
        log.rows.clear();
    });
    syncs.clear();
    // The sensor starts to send once the recording runs: every frame it
    // sends belongs to the recording.
    QTimer::singleShot(0, [&simulated] {
        simulated.call([](SensorSim& s) {
            s.model().ram[1][2] = RecSensorEdges;
            s.setRecorderStreamInterval(1);
        });
    });
    const double cpu0 = threadCpuSeconds();
    const double wall = record(samples, 1.0, 0.0, RecSensorEdges);
    const double cpu = threadCpuSeconds() - cpu0;
    std::vector<double> sent;
    std::vector<QByteArray> rows;
    simulated.call([&](SensorSim& s) {
        s.setRecorderStreamInterval(0);
        s.model().ram[1][2] = RecPolled;
        std::lock_guard guard(log.lock);
        log.taking = false;
        sent = std::exchange(log.sentAt, {});
        rows = std::exchange(log.rows, {});
    });
    QFile file(programPaths().rec_fname);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::vector<qint64> ends = rowEnds(text);
    const std::vector<double> latencies = rowLatencies(ends, sent);
    std::vector<double> syncTimes;
    for (const Sync& sync : syncs)
        syncTimes.push_back(1000.0 * (sync.end - sync.begin));
    std::printf("mode 2, frames back to back, %6ld baud: %zu frames sent while recording, %zu rows "
                "written, %d of them the frames in the order sent; row on disk after its frame: "
                "median %.1f ms, 99 %% %.1f ms, max %.1f ms; %zu syncs in %.1f s, each taking "
                "median %.1f ms, max %.1f ms; console CPU %.1f %% of a core\n",
                baudRateOfIndex(baudIndex), sent.size(), ends.size(), rowsInOrder(text, rows),
                percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0),
                syncs.size(), wall, percentile(syncTimes, 0.5), percentile(syncTimes, 1.0),
                100.0 * cpu / wall);
}

// The samples field allows 65535 samples per recording: a million samples
// are 16 recordings back to back into the same record file.
void longRecording(SensorThread& simulated, const QString& folder) {
    programPaths().rec_fname = MakePathname(folder, QStringLiteral("RECORD.DAT"));
    std::printf("long recording into %s\n", qPrintable(folder));
    configure(simulated, 4, false);
    const int recordings = 16;
    double before = 0.0, wall = 0.0, cpu = 0.0;
    qint64 bytes = 0;
    for (int i = 0; i < recordings; ++i) {
        if (i == 0) QTimer::singleShot(1000, [&before] { before = residentKilobytes(); });
        const double cpu0 = threadCpuSeconds();
        wall += record(kMaxSamples, 0.0, 0.0);
        cpu += threadCpuSeconds() - cpu0;
        bytes += QFileInfo(programPaths().rec_fname).size();
    }
    const double after = residentKilobytes();
    std::printf("%d samples (%d recordings of %d), sensor answering at once: %.0f samples/s, "
                "console CPU %.1f %% of a core; resident memory %.0f kB after 1 s, %.0f kB at "
                "the end (%+.0f kB); record file %lld bytes each, %lld bytes in all\n",
                recordings * kMaxSamples, recordings, kMaxSamples, recordings * kMaxSamples / wall,
                100.0 * cpu / wall, before, after, after - before,
                static_cast<long long>(QFileInfo(programPaths().rec_fname).size()),
                static_cast<long long>(bytes));
}
} // namespace

// Notes when each sync of the record file ended and how much of the file it
// covered; the sync itself is the system's.
extern "C" int fdatasync(int fd) {
    const double begin = Timer();
    const int result = int(::syscall(SYS_fdatasync, fd));
    struct stat st {};
    ::fstat(fd, &st);
    syncs.push_back({begin, Timer(), qint64(st.st_size)});
    return result;
}

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread simulated(dir.path());
    if (!simulated.ok || !LoadPanels()) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    Yes yes;
    setPopupSeam(&yes);
    programPaths().rec_fname = MakePathname(dir.path(), QStringLiteral("RECORD.DAT"));
    forms().mainPanel->show();
    forms().recorderPanel->show();
    // The sensor's request log would grow with every sample; the clock keeps
    // only the times.
    RequestClock clock;
    simulated.call([&clock](SensorSim& s) {
        QObject::connect(&s, &SensorSim::requestReceived, &s, [&clock, &s] {
            std::lock_guard guard(clock.lock);
            clock.times.push_back(Timer());
            if (clock.times.size() > 4000) clock.times.clear();
            s.clearRequests();
        });
    });
    StreamLog stream;
    simulated.call([&stream](SensorSim& s) {
        QObject::connect(&s, &SensorSim::replySent, &s, [&stream](const QByteArray& bytes) {
            if (bytes.size() != kFrameSize || qmsim::wordAt(bytes, 2) != CmdRecorder) return;
            std::lock_guard guard(stream.lock);
            if (!stream.taking) return;
            std::array<uint16_t, 16> words{};
            for (int i = 0; i < 16; ++i)
                words[i] = qmsim::wordAt(bytes, 4 + 2 * i);
            stream.sentAt.push_back(Timer());
            stream.rows.push_back(recordRow(recorderSample(words)));
        });
    });
    // The polled rates first: after a streamed recording the simulator's
    // line-time bookkeeping lets requests through faster than the line would.
    for (int baudIndex : {1, 4})
        lineRate(simulated, baudIndex);
    streamed(simulated, stream, 4, 3000);
    streamed(simulated, stream, 1, 300);
    periodStatistics(simulated, clock);
    longRecording(simulated, argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path());
    CloseCom(1);
    DiscardPanels();
    return 0;
}
