// SPDX-License-Identifier: GPL-3.0-or-later
// The console's exchanges against a simulated sensor whose line misbehaves.
// For every exchange and fault it prints: whether the exchange ended,
// whether the window stayed responsive (the longest pause of a 20 ms timer),
// the final status text, whether any word reached the parameter block that
// is neither what it held nor what the sensor holds, and whether the next
// command works without Try to connect once the line behaves again: a Get,
// or for the start-up a second start-up.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "recorder/recorder.h"
#include "sensorsim.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int kRunMs = 2500;       // how long RUN and VIDEO go before Stop
constexpr int kWatchdogMs = 20000; // an exchange still running then counts as hung

struct Fault {
    const char* name;
    std::function<void(SensorSim&)> apply;
};

struct Exchange {
    const char* name;
    std::function<void()> run;
};

struct Cell {
    bool ended = false;
    qint64 longestPauseMs = 0;
    QString status;
    bool wrongWords = false;
    bool nextWorks = false;
};

void click(QAbstractButton* button) {
    button->click();
}

// Twenty polled samples, 0.05 s apart, into a record file of the test folder.
void record() {
    programPaths().rec_fname = MakePathname(GetProjectDir(), QStringLiteral("RECORD.DAT"));
    setValue(forms().recorder.DROPrs232mode, 0);
    setValue(forms().recorder.NUMsample, 20);
    setValue(forms().recorder.NUMinctime, 0.05);
    forms().recorder.CBTNStartRecord->click();
    sleepUntil([] { return !recorder().recording; }, Timer() + 60); // it runs in the event loop
}

// Runs a measurement loop until Stop after ms; the stop never outlives it.
void runFor(void (*loop)(), int ms) {
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { sensor().requestStop(); });
    stop.start(ms);
    loop(); // returns at once; the mode runs in the event loop until the stop
    sleepUntil([] { return sensor().activity() == Activity::Idle; }, Timer() + ms / 1000.0 + 10);
}

// Each set holds what it held before or what the sensor holds; anything
// else came from a frame that was not the answer.
bool wrongWords(const ParameterBlock& before, const SensorSim& sim) {
    FrameWords now{}, was{};
    for (int set = 0; set < 2; ++set) {
        packSet(sensor().parameter, set, now);
        packSet(before, set, was);
        const auto& sensor = sim.model().ram[size_t(set)];
        for (int w = 0; w < 15; ++w) {
            // Measurement frames bring the teach value the sensor uses.
            if (set == 0 && w == TeachValue) continue;
            if (now[size_t(w)] != was[size_t(w)] && now[size_t(w)] != sensor[size_t(w)])
                return true;
        }
    }
    return false;
}

class Matrix {
  public:
    explicit Matrix(const QString& dir) : dir(dir) {}

    Cell measure(const Exchange& exchange, const Fault& fault) {
        auto sim = std::make_unique<SensorSim>();
        Cell cell;
        if (!sim->start() || !sim->bind(dir, 1)) return cell;
        resetConsoleState();
        const bool startUp = QByteArray(exchange.name) == "start-up";
        if (sensor().InitRS232(1, 1) != 0 || (!startUp && sensor().InitRS232DataExchange() != 1))
            return cell;
        sim->model().ram[0][Power] = 600; // something new for a Get to fetch
        const ParameterBlock before = sensor().parameter;
        fault.apply(*sim);
        cell.ended = runWatched(exchange, cell.longestPauseMs);
        cell.status = forms().main.STATUSLINE->text();
        cell.wrongWords = wrongWords(before, *sim);
        cell.nextWorks = nextWorks(*sim, startUp);
        CloseCom(1);
        return cell;
    }

  private:
    bool runWatched(const Exchange& exchange, qint64& longestPauseMs) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestPauseMs = std::max(longestPauseMs, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(20);
        bool hung = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            sensor().requestStop();
            CloseCom(1);
        });
        watchdog.start(kWatchdogMs);
        exchange.run();
        return !hung;
    }

    static bool nextWorks(SensorSim& sim, bool startUp) {
        sim.setSilent(false);
        sim.setSilentAfter(-1);
        sim.setStrayBytes(0);
        sim.setTruncatedReplies(0);
        sim.setExtraBytes(0);
        sim.setReplyDelay(0);
        // Whatever is still on its way arrives and goes; a device that came
        // back is found again meanwhile.
        sleepUntil([] { return false; }, Timer() + 2.0);
        if (!sim.isRunning()) return false;
        if (startUp) return sensor().InitRS232DataExchange() == 1;
        click(forms().main.BTNGet);
        return forms().main.STATUSLINE->text() == "Parameter-frame received! - Line Ok!";
    }

    QString dir;
};

const Fault kFaults[] = {
    {"silence", [](SensorSim& s) { s.setSilent(true); }},
    {"silence after 1 reply", [](SensorSim& s) { s.setSilentAfter(1); }},
    {"5 stray bytes", [](SensorSim& s) { s.setStrayBytes(5); }},
    {"truncated by 3", [](SensorSim& s) { s.setTruncatedReplies(3); }},
    {"3 extra bytes", [](SensorSim& s) { s.setExtraBytes(3); }},
    {"reply 1.65 s late", [](SensorSim& s) { s.setReplyDelay(1650); }},
    {"hang-up and return",
     [](SensorSim& s) {
         QTimer::singleShot(50, &s, [&s] { s.hangUp(); });
         QTimer::singleShot(1050, &s, [&s] { s.comeBack(); });
     }},
};

const Exchange kExchanges[] = {
    {"start-up", [] { sensor().InitRS232DataExchange(); }},
    {"Get", [] { click(forms().main.BTNGet); }},
    {"Send", [] { click(forms().main.BTNSend); }},
    {"RUN", [] { runFor([] { sensor().PushRUN(); }, kRunMs); }},
    {"VIDEO", [] { runFor([] { sensor().PushVIDEO(); }, kRunMs); }},
    {"recorder", record},
    {"teach", [] { forms().para2.ButtonTeach->click(); }},
};

// No popup may wait for a person here.
class NoPopups : public PopupSeam {
  public:
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return {};
    }
};

const char* yesNo(bool b) {
    return b ? "yes" : "no";
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    setProjectDir(dir.path());
    NoPopups popups;
    setPopupSeam(&popups);
    if (!LoadPanels()) return 1;
    forms().mainPanel->show();
    Matrix matrix(dir.path());
    std::printf("| exchange | fault | ended | longest pause | status line | wrong words | "
                "next command works |\n|---|---|---|---|---|---|---|\n");
    for (const Exchange& exchange : kExchanges)
        for (const Fault& fault : kFaults) {
            const Cell c = matrix.measure(exchange, fault);
            std::printf("| %s | %s | %s | %lld ms | %s | %s | %s |\n", exchange.name, fault.name,
                        yesNo(c.ended), static_cast<long long>(c.longestPauseMs),
                        qPrintable(c.status), yesNo(c.wrongWords), yesNo(c.nextWorks));
            std::fflush(stdout);
        }
    DiscardPanels();
    return 0;
}
