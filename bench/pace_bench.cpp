// SPDX-License-Identifier: GPL-3.0-or-later
// The console's pace beside a minimal client's on the same emulated line, in
// the same run. In each run of a case the console first does the mode for S
// seconds against the simulated sensor with line time, while the sensor's
// thread notes every request and the length of every reply; then a minimal
// client (write a request, poll() and read() until the whole reply is in; no
// event loop, no drawing) sends one mode cycle of those very requests on the
// same pseudo-terminal over and over for S seconds, waiting each time for as
// many reply bytes as the sensor sent the console. The X-FLASH write is done
// once by each. Ratio: the console's rate over the client's (for the X-FLASH
// write the client's time over the console's).
// The console's CPU is the process's CPU time less the sensor thread's, so
// that the threads Qt runs for the console (D-Bus, accessibility) count as
// its own. The platform is the one the environment gives (bench/pace.sh runs
// it under Xvfb with xcb); the main and recorder panels are shown, and the
// views follow the session as in the console. The cases named "+reader" run
// with a client registered on the accessibility bus for the events a screen
// reader listens for (bench/screenreader.py, started for each such case), so
// that the console sends every announcement to it; they need accessibility
// on (bench/pace.sh) and are skipped otherwise. Prints figures only.
#include "answers.h"
#include "app/shell.h"
#include "core/protocol.h"
#include "core/recordfile.h"
#include "minimalclient.h"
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
#include <QAccessible>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kMaxSamples = 65535; // the recorder's samples field is 16 bits wide

struct Options {
    int runs = 10;
    double seconds = 5.0;
    double idle = 5.0;
    QString only;
};

enum class Mode { Run, Video, Recorder, XFlash };

struct Case {
    const char* name;
    Mode mode;
    int baudIndex;
    uint16_t cycleStart; // the command each cycle of the mode begins with
    bool reader = false; // a screen reader is registered for events
};

constexpr Case kCases[] = {
    {"run-19200", Mode::Run, 1, CmdMeasure},
    {"run-57600", Mode::Run, 3, CmdMeasure},
    {"run-115200", Mode::Run, 4, CmdMeasure},
    {"video-115200", Mode::Video, 4, CmdMeasure},
    {"rec-19200", Mode::Recorder, 1, CmdRecorder},
    {"rec-115200", Mode::Recorder, 4, CmdRecorder},
    {"xflash-115200", Mode::XFlash, 4, CmdClearXFlash},
    {"run-19200+reader", Mode::Run, 1, CmdMeasure, true},
    {"rec-19200+reader", Mode::Recorder, 1, CmdRecorder, true},
    {"run-115200+reader", Mode::Run, 4, CmdMeasure, true},
    {"rec-115200+reader", Mode::Recorder, 4, CmdRecorder, true},
    {"video-115200+reader", Mode::Video, 4, CmdMeasure, true},
    {"xflash-115200+reader", Mode::XFlash, 4, CmdClearXFlash, true},
};

// A client on the accessibility bus registered for the events a screen
// reader listens for, for as long as it lives.
class ScreenReader {
  public:
    bool start() {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VA_PYTHON), {QStringLiteral(VA_SCREEN_READER)});
        const double deadline = Timer() + 30.0;
        sleepUntil(
            [this] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
            deadline);
        const QByteArray line = process.readLine().trimmed();
        if (line != "listening") {
            std::printf("the screen reader did not register: %s\n", line.constData());
            return false;
        }
        // The console hears of the registration from the registry's signal.
        pause(1.0);
        return true;
    }
    // Ends the client; returns what it says it heard.
    QByteArray stop() {
        process.terminate();
        sleepUntil([this] { return process.state() == QProcess::NotRunning; }, Timer() + 10.0);
        if (process.state() != QProcess::NotRunning) process.kill();
        return process.readAll().trimmed();
    }

  private:
    QProcess process;
};

// The CPU time of the whole process less the sensor thread's.
class ConsoleCpu {
  public:
    explicit ConsoleCpu(SensorThread& simulated) : sim(simulated) {
        simStart = simSeconds();
        start = processCpuSeconds();
    }
    double seconds() {
        const double process = processCpuSeconds() - start;
        return process - (simSeconds() - simStart);
    }

  private:
    double simSeconds() {
        double t = 0.0;
        sim.call([&t](SensorSim&) { t = threadCpuSeconds(); });
        return t;
    }
    SensorThread& sim;
    double simStart = 0.0;
    double start = 0.0;
};

// The console's port at the case's rate; the sensor at the same rate, with
// line time.
void openConsolePort(SensorThread& simulated, int baudIndex) {
    const long baud = baudRateOfIndex(baudIndex);
    simulated.call([baud](SensorSim& s) {
        s.setSensorBaudRate(baud);
        s.setLineTimeEmulation(true);
    });
    sensor().InitRS232(1, baudIndex);
}

// Starts the mode; it runs in the event loop until a stop. The X-FLASH
// write returns when it is done.
void startMode(Mode mode) {
    switch (mode) {
    case Mode::Run:
        sensor().PushRUN();
        break;
    case Mode::Video:
        sensor().blockSource = 0;
        sensor().PushVIDEO();
        break;
    case Mode::Recorder:
        setValue(forms().recorder.DROPrs232mode, RecPolled);
        setValue(forms().recorder.NUMsample, kMaxSamples);
        setValue(forms().recorder.NUMinctime, 0.0);
        CallCtrlCallback(forms().recorder.CBTNStartRecord, EVENT_COMMIT);
        break;
    case Mode::XFlash: {
        const auto kept = sensor().geometry;
        sensor().geometry.hwtype = 80; // the 2048-word linearisation table
        sensor().geometry.ccdvirtpixel = sensor().geometry.ccdsubpixel = 4096;
        forms().calib.WriteXFLASH->setVisible(true);
        forms().calib.WriteXFLASH->setEnabled(true);
        CallCtrlCallback(forms().calib.WriteXFLASH, EVENT_COMMIT);
        sensor().geometry = kept;
        break;
    }
    }
}

bool modeRunning(Mode mode) {
    return mode == Mode::Recorder ? recorder().recording : sensor().activity() != Activity::Idle;
}

struct ConsoleRun {
    std::vector<Exchange> exchanges;
    double start = 0.0; // Timer() when the mode was started
    double end = 0.0;   // and when it had ended
    double wall = 0.0;
    double cpu = 0.0;
};

ConsoleRun runConsole(SensorThread& simulated, Capture& capture, const Case& c, double seconds) {
    openConsolePort(simulated, c.baudIndex);
    capture.take(); // what came before is no part of this run
    if (c.mode != Mode::XFlash)
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, [] { sensor().requestStop(); });
    ConsoleRun run;
    ConsoleCpu cpu(simulated);
    run.start = Timer();
    startMode(c.mode);
    sleepUntil([&c] { return !modeRunning(c.mode); }, Timer() + seconds + 30);
    run.end = Timer();
    run.wall = run.end - run.start;
    run.cpu = cpu.seconds();
    // The answer to the last request may still be on its way: let it arrive
    // and drop it, so that the client starts on a quiet line.
    pause(0.2);
    FlushInQ(1);
    run.exchanges = capture.take();
    return run;
}

// Per run: the ratio, the console's and the client's rate (or time) and the
// console's share of a core.
struct Figures {
    std::vector<double> ratio, console, client, cpu;
};

// One run of a case: the console, then the client on the same exchanges.
bool measure(SensorThread& simulated, Capture& capture, const Case& c, const Options& options,
             const QString& line, Figures& figures) {
    const ConsoleRun console = runConsole(simulated, capture, c, options.seconds);
    const bool once = c.mode == Mode::XFlash;
    const std::vector<Exchange> cycle =
        once ? console.exchanges : oneCycle(console.exchanges, c.cycleStart);
    CloseCom(1);
    const ClientRun client =
        runClient(line, baudRateOfIndex(c.baudIndex), cycle, once ? 0.0 : options.seconds);
    if (!client.ok || client.wall <= 0.0) {
        std::printf("%-14s the minimal client could not repeat the console's %zu exchanges "
                    "(%zu in its cycle)\n",
                    c.name, console.exchanges.size(), cycle.size());
        return false;
    }
    if (once) {
        figures.console.push_back(console.wall);
        figures.client.push_back(client.wall);
        figures.ratio.push_back(client.wall / console.wall);
    } else {
        // Up to the end of the last whole cycle, as the client's time.
        const Completed done =
            completed(console.exchanges, c.cycleStart, cycle.size(), console.end);
        const double rate = done.cycles > 0 ? done.cycles / (done.end - console.start) : 0.0;
        figures.console.push_back(rate);
        figures.client.push_back(client.cycles / client.wall);
        figures.ratio.push_back(rate / figures.client.back());
    }
    figures.cpu.push_back(100.0 * console.cpu / console.wall);
    return true;
}

void printCase(const Case& c, const Figures& f) {
    const auto [lowRatio, highRatio] = std::minmax_element(f.ratio.begin(), f.ratio.end());
    const auto [lowCpu, highCpu] = std::minmax_element(f.cpu.begin(), f.cpu.end());
    const bool once = c.mode == Mode::XFlash;
    std::printf("%-14s ratio min %.3f median %.3f max %.3f; console %.*f %s, minimal client "
                "%.*f %s (medians); console CPU min %.1f median %.1f max %.1f %% of a core\n",
                c.name, *lowRatio, median(f.ratio), *highRatio, once ? 3 : 1, median(f.console),
                once ? "s" : "/s", once ? 3 : 1, median(f.client), once ? "s" : "/s", *lowCpu,
                median(f.cpu), *highCpu);
}

void runCase(SensorThread& simulated, Capture& capture, const Case& c, const Options& options,
             const QString& line) {
    if (c.reader && !QAccessible::isActive()) {
        std::printf("%-14s skipped: accessibility is not active (run it with bench/pace.sh)\n",
                    c.name);
        return;
    }
    ScreenReader reader;
    if (c.reader && !reader.start()) return;
    Figures f;
    bool measured = true;
    for (int i = 0; measured && i < options.runs; ++i)
        measured = measure(simulated, capture, c, options, line, f);
    if (measured) printCase(c, f);
    if (c.reader) std::printf("%-14s the screen reader %s\n", c.name, reader.stop().constData());
}

bool exposed(QWidget* panel) {
    return panel->windowHandle() && panel->windowHandle()->isExposed();
}

// The console connected, the window shown, nothing running. The panels'
// first paints and the platform's own start-up are over before it counts.
void idle(SensorThread& simulated, double seconds) {
    sleepUntil([] { return exposed(forms().mainPanel) && exposed(forms().recorderPanel); },
               Timer() + 5.0);
    pause(0.5);
    openConsolePort(simulated, 4);
    ConsoleCpu cpu(simulated);
    const double t0 = Timer();
    pause(seconds);
    const double wall = Timer() - t0;
    std::printf("%-14s console CPU %.2f %% of a core over %.1f s\n", "idle",
                100.0 * cpu.seconds() / wall, wall);
}

bool parse(const QStringList& args, Options& options) {
    for (int i = 1; i < args.size(); ++i) {
        if (i + 1 == args.size()) return false;
        bool ok = true;
        const QString& value = args[++i];
        if (args[i - 1] == QLatin1String("--runs"))
            options.runs = value.toInt(&ok);
        else if (args[i - 1] == QLatin1String("--seconds"))
            options.seconds = value.toDouble(&ok);
        else if (args[i - 1] == QLatin1String("--idle"))
            options.idle = value.toDouble(&ok);
        else if (args[i - 1] == QLatin1String("--only"))
            options.only = value;
        else
            return false;
        if (!ok) return false;
    }
    const bool known = options.only.isEmpty() ||
                       std::any_of(std::begin(kCases), std::end(kCases), [&options](const Case& c) {
                           return options.only == QLatin1String(c.name);
                       });
    return known && options.runs > 0 && options.seconds > 0.0 && options.idle >= 0.0;
}

void header(const Options& options) {
    const QByteArray always = qgetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    // The accessibility bridge reaches its bus in the event loop.
    if (always == "1") sleepUntil([] { return QAccessible::isActive(); }, Timer() + 5.0);
    std::printf("platform %s; accessibility %s (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=%s), %s; %d "
                "runs of %.1f s per measurement\n",
                qPrintable(QGuiApplication::platformName()), always == "1" ? "on" : "off",
                always.isEmpty() ? "unset" : always.constData(),
                QAccessible::isActive() ? "active" : "not active", options.runs, options.seconds);
}
} // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    QApplication app(argc, argv);
    Options options;
    if (!parse(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: pace_bench [--runs N] [--seconds S] [--idle S] [--only "
                             "CASE] (CASE: run-19200, run-57600, run-115200, video-115200, "
                             "rec-19200, rec-115200, xflash-115200; run-19200, rec-19200, "
                             "run-115200, rec-115200, video-115200 and xflash-115200 with "
                             "+reader)\n");
        return 2;
    }
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread simulated(dir.path());
    BenchAnswers answers;
    answers.table = dir.filePath(QStringLiteral("XF-LINEAR.DAT"));
    if (!simulated.ok || !LoadPanels() || !writeTable(answers.table)) {
        std::fprintf(stderr, "cannot reach the simulated sensor\n");
        return 1;
    }
    setPopupSeam(&answers);
    connectSensorViews();
    programPaths().rec_fname = MakePathname(dir.path(), QStringLiteral("RECORD.DAT"));
    forms().mainPanel->show();
    forms().recorderPanel->show();
    Capture capture(simulated);
    header(options);
    if (options.idle > 0.0) idle(simulated, options.idle);
    const QString line = dir.filePath(QStringLiteral("com1"));
    for (const Case& c : kCases)
        if (options.only.isEmpty() || options.only == QLatin1String(c.name))
            runCase(simulated, capture, c, options, line);
    setPopupSeam(nullptr);
    CloseCom(1);
    DiscardPanels();
    return 0;
}
