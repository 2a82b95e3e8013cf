// SPDX-License-Identifier: GPL-3.0-or-later
// orvan-va-cli against the simulated sensor with line time at 115200 baud,
// beside a minimal client on the same emulated line in the same run, for
// `monitor --count N` (RUN) and `record --samples N --increment 0` (the
// recorder polling each sample, as JSON lines on standard output):
//  - samples per second as the lines reach the program's standard output,
//    from the first to the last (and as the sensor answered them), against the minimal client
//    repeating one cycle of the very exchanges the program made, for as long as the program
//    streamed;
//  - the program's CPU time (user and system, from wait4) while it streamed,
//    from its first sample to its end, as a share of one core; the whole
//    run's share beside it;
//  - the time from starting the program to its first sample, beside the
//    floor: the link start-up's floor and the first sample's exchange on the
//    line; and when the sensor had the program's first request.
// The sensor runs in a thread of this process, the program in a child
// process. Prints figures only.
#include "core/protocol.h"
#include "minimalclient.h"
#include "platform/events.h"
#include "startupfloor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
constexpr long kBaud = 115200;

struct Options {
    int runs = 1;
    int samples = 1000;
    QString cli = QStringLiteral(VA_CLI_PATH);
};

struct Case {
    const char* name;
    uint16_t cycleStart; // the command each cycle of the mode begins with
    QStringList arguments;
};

QList<Case> cases(int samples) {
    const QString n = QString::number(samples);
    return {
        {"monitor", CmdMeasure, {QStringLiteral("monitor"), QStringLiteral("--count"), n}},
        {"record",
         CmdRecorder,
         {QStringLiteral("record"), QStringLiteral("--samples"), n, QStringLiteral("--increment"),
          QStringLiteral("0"), QStringLiteral("--format"), QStringLiteral("jsonl")}},
    };
}

// What the bench saw of one run of the program; times are Timer()'s.
struct ChildRun {
    double started = 0.0;   // the spawn
    double firstLine = 0.0; // the first line of its output had arrived
    double lastLine = 0.0;  // and the last
    double ended = 0.0;     // it had ended
    int lines = 0;
    double cpuAtFirst = 0.0; // its CPU seconds when the first line had arrived
    double cpu = 0.0;        // and in all
    int exitCode = -1;
};

double seconds(const timeval& t) {
    return double(t.tv_sec) + t.tv_usec / 1e6;
}

// User and system time of a running process (/proc/PID/stat, fields 14 and
// 15, in clock ticks).
double processCpuSeconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0.0;
    const QByteArray text = stat.readAll();
    // The fields after the program's name, which stands in parentheses and
    // may hold spaces; the first of them is field 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0.0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Starts the program with its standard output into out and its standard
// error into the file errors; -1 when it cannot be started.
pid_t spawn(const QString& program, const QStringList& arguments, int out,
            const QByteArray& errors) {
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs the program to its end, noting when its lines arrive.
ChildRun runChild(const QString& program, const QStringList& arguments, const QByteArray& errors) {
    ChildRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    run.started = Timer();
    const pid_t pid = spawn(program, arguments, fds[1], errors);
    ::close(fds[1]);
    char buffer[65536];
    for (ssize_t n; pid > 0 && (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        const int lines = int(std::count(buffer, buffer + n, '\n'));
        if (lines == 0) continue;
        const double now = Timer();
        if (run.lines == 0) {
            run.firstLine = now;
            run.cpuAtFirst = processCpuSeconds(pid);
        }
        run.lines += lines;
        run.lastLine = now;
    }
    ::close(fds[0]);
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ended = Timer();
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int cycleBytes(const std::vector<Exchange>& cycle) {
    int bytes = 0;
    for (const Exchange& e : cycle)
        bytes += int(e.request.size()) + e.replyBytes;
    return bytes;
}

// Per run: the program's and the client's rate, the program's CPU while it
// streamed, and its start to the first sample over the floor.
struct Figures {
    std::vector<double> ratio, cpu, overFloor;
};

void printRun(const Case& c, const ChildRun& cli, const ClientRun& client,
              const std::vector<Exchange>& exchanges, const std::vector<Exchange>& cycle,
              Figures& figures) {
    const double streaming = cli.lastLine - cli.firstLine;
    const double rate = (cli.lines - 1) / streaming;
    // The same on the line: the whole cycles the sensor answered, from the
    // first request of the first.
    const Completed done = completed(exchanges, c.cycleStart, cycle.size(), cli.ended);
    const double lineRate =
        done.cycles /
        (done.end - exchanges[cycleStarts(exchanges, c.cycleStart).front()].receivedAt);
    const double clientRate = client.cycles / client.wall;
    const double cpu = 100.0 * (cli.cpu - cli.cpuAtFirst) / (cli.ended - cli.firstLine);
    const double first = cli.firstLine - cli.started;
    const double firstExchange = lineSeconds(cycleBytes(cycle), kBaud);
    const double startUp = kStartUpPauses + lineSeconds(kStartUpLineBytes, kBaud);
    const double floor = startUp + firstExchange;
    figures.ratio.push_back(rate / clientRate);
    figures.cpu.push_back(cpu);
    figures.overFloor.push_back(100.0 * (first - floor) / floor);
    std::printf("%-8s %d lines: %.1f samples/s (%.1f/s on the line), minimal client %.1f/s, "
                "ratio %.4f; CPU %.2f %% "
                "of a core over %.2f s of streaming (%.2f %% over the whole run of %.2f s); "
                "first sample after %.3f s, floor %.3f s (start-up %.3f + first sample %.4f), "
                "%+.1f %%; first request in after %.3f s\n",
                c.name, cli.lines, rate, lineRate, clientRate, rate / clientRate, cpu,
                cli.ended - cli.firstLine, 100.0 * cli.cpu / (cli.ended - cli.started),
                cli.ended - cli.started, first, floor, startUp, firstExchange,
                figures.overFloor.back(), exchanges.front().receivedAt - cli.started);
}

// One run of a case: the program, then the client on the same exchanges.
bool measure(const Case& c, const Options& options, Capture& capture, const QTemporaryDir& dir,
             Figures& figures) {
    const QString line = dir.filePath(QStringLiteral("com1"));
    const QString errors = dir.filePath(QStringLiteral("cli-errors.txt"));
    QStringList arguments = c.arguments;
    arguments << QStringLiteral("--device") << line << QStringLiteral("--baud")
              << QString::number(kBaud);
    capture.take(); // what came before is no part of this run
    const ChildRun cli = runChild(options.cli, arguments, QFile::encodeName(errors));
    // The answer to the last request may still be on its way: let it arrive,
    // so that the client starts on a quiet line.
    QThread::msleep(200);
    const std::vector<Exchange> exchanges = capture.take();
    const std::vector<Exchange> cycle = oneCycle(exchanges, c.cycleStart);
    if (cli.exitCode != 0 || cli.lines < 2 || cycle.empty()) {
        QFile text(errors);
        text.open(QIODevice::ReadOnly);
        std::printf("%-8s %s ended with %d after %d lines and %zu exchanges: %s\n", c.name,
                    qPrintable(options.cli), cli.exitCode, cli.lines, exchanges.size(),
                    text.readAll().trimmed().constData());
        return false;
    }
    const ClientRun client = runClient(line, kBaud, cycle, cli.lastLine - cli.firstLine);
    if (!client.ok || client.wall <= 0.0) {
        std::printf("%-8s the minimal client could not repeat the program's cycle of %zu "
                    "exchanges\n",
                    c.name, cycle.size());
        return false;
    }
    printRun(c, cli, client, exchanges, cycle, figures);
    return true;
}

void printMedians(const Case& c, const Figures& f) {
    std::printf("%-8s medians of %zu runs: ratio %.4f, CPU %.2f %% of a core while streaming, "
                "first sample %+.1f %% over the floor\n",
                c.name, f.ratio.size(), median(f.ratio), median(f.cpu), median(f.overFloor));
}

bool parse(const QStringList& args, Options& options) {
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 == args.size()) return false;
        bool ok = true;
        const QString& value = args[i + 1];
        if (args[i] == QLatin1String("--runs"))
            options.runs = value.toInt(&ok);
        else if (args[i] == QLatin1String("--samples"))
            options.samples = value.toInt(&ok);
        else if (args[i] == QLatin1String("--cli"))
            options.cli = value;
        else
            return false;
        if (!ok) return false;
    }
    return options.runs > 0 && options.samples >= 2 && options.samples <= 65535;
}
} // namespace

int main(int argc, char* argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: cli_bench [--runs N] [--samples N (2 to 65535)] "
                             "[--cli PATH-OF-orvan-va-cli]\n");
        return 2;
    }
    QTemporaryDir dir;
    SensorThread simulated(dir.path());
    if (!simulated.ok) {
        std::fprintf(stderr, "cannot start the simulated sensor\n");
        return 1;
    }
    simulated.call([](SensorSim& s) {
        s.setSensorBaudRate(kBaud);
        s.setLineTimeEmulation(true);
    });
    Capture capture(simulated);
    std::printf("%s at %ld baud with line time; %d samples, %d run(s) per case\n",
                qPrintable(options.cli), kBaud, options.samples, options.runs);
    for (const Case& c : cases(options.samples)) {
        Figures figures;
        for (int i = 0; i < options.runs; ++i)
            if (!measure(c, options, capture, dir, figures)) break;
        if (figures.ratio.size() > 1) printMedians(c, figures);
    }
    return 0;
}
