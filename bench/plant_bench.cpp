// SPDX-License-Identifier: GPL-3.0-or-later
// A plant on this machine: K simulated sensors at 115200 baud with line time,
// each with its own `orvan-va-cli publish`, one real mosquitto broker on a
// loopback port and one subscriber (libmosquitto, persistent session, QoS 1)
// that counts per gauge the sequence numbers it never received and the
// latency from each message's time field to its arrival. In the middle of
// each step the broker is stopped and started again. Prints for each K the
// samples lost, latency p50/p99 (all messages, and those taken while the
// broker was up) and the publishers' CPU per gauge (from /proc/<pid>/stat).
// Columns: received (distinct seq), lost (seq numbers missing below the
// highest received), tail (measurement requests the sensors took beyond the
// highest seq received: the frame in flight at the stop, or losses at the
// end), dupes (seq received again after a reconnect), silent (gauges of
// which nothing arrived), latencies in ms (all; "up": stamped while the
// broker ran, 2 s after its restart on), publisher CPU in % of a core per
// gauge (mean and highest), messages per second per gauge, and the recovery:
// from the broker's restart to the arrival of the last message stamped while
// it was down (the queued backlog delivered).
// Not part of the test run.
// Usage: plant_bench [--seconds 60] [--outage 5] [--gauges 1,2,4,8,16,32]
//                    [--cli PATH]
#include "broker.h"
#include "sensorsim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <mosquitto.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {
constexpr long kBaud = 115200;
constexpr int kSimThreads = 4;

struct Options {
    double seconds = 60;
    double outage = 5;
    QList<int> gauges{1, 2, 4, 8, 16, 32};
    QString cli = QStringLiteral(VA_CLI_PATH);
};

void pause(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// K sensors spread over a few threads, each thread with its own event loop.
class SensorFarm {
  public:
    explicit SensorFarm(int count) : paths(count), measured_(count) {
        for (int t = 0; t < std::min(count, kSimThreads); ++t) {
            auto* thread = QThread::create([this, t, count] { host(t, count); });
            threads_.emplace_back(thread);
            thread->start();
        }
        QElapsedTimer started;
        started.start();
        while (std::count(paths.begin(), paths.end(), QString()) > 0 && started.elapsed() < 10000)
            pause(0.05);
    }
    ~SensorFarm() { stop(); }
    // Ends the sensors; their reply counts are known from then on.
    void stop() {
        for (auto& thread : threads_) {
            thread->quit();
            thread->wait();
        }
        threads_.clear();
    }
    // The pseudo-terminal of each sensor; empty when it did not start.
    std::vector<QString> paths;
    // Measurement requests each sensor took, once stopped.
    int measurementRequests(int i) const { return measured_[size_t(i)]; }

  private:
    void host(int first, int count) {
        std::vector<std::unique_ptr<SensorSim>> sims;
        std::vector<int> mine;
        for (int i = first; i < count; i += kSimThreads) {
            auto sim = std::make_unique<SensorSim>();
            sim->setSensorBaudRate(kBaud);
            sim->setLineTimeEmulation(true);
            if (!sim->start()) continue;
            mine.push_back(i);
            paths[size_t(i)] = sim->slavePath();
            sims.push_back(std::move(sim));
        }
        QEventLoop loop;
        QObject::connect(QThread::currentThread(), &QThread::finished, &loop, &QEventLoop::quit);
        loop.exec();
        for (size_t k = 0; k < sims.size(); ++k)
            for (const QByteArray& r : sims[k]->requests())
                measured_[size_t(mine[k])] +=
                    r.size() > 3 && uint8_t(r[2]) == 0 && uint8_t(r[3]) == 8;
    }
    std::vector<int> measured_;
    std::vector<std::unique_ptr<QThread>> threads_;
};

// What the subscriber saw of one gauge.
struct GaugeSeen {
    std::vector<char> seen; // by seq
    int distinct = 0;
    int duplicates = 0;
    uint64_t maxSeq = 0;
};

class Subscriber {
  public:
    explicit Subscriber(int port) {
        mosq_ = mosquitto_new("plant-bench-subscriber", false, this);
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int rc) {
            if (rc == 0) mosquitto_subscribe(m, nullptr, "orvan-va/+/measurement", 1);
        });
        mosquitto_message_callback_set(
            mosq_, [](mosquitto*, void* self, const mosquitto_message* message) {
                static_cast<Subscriber*>(self)->take(message);
            });
        mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
        mosquitto_connect(mosq_, "127.0.0.1", port, 30);
        mosquitto_loop_start(mosq_);
    }
    ~Subscriber() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, true);
        mosquitto_destroy(mosq_);
    }
    qint64 lastArrival() {
        const std::lock_guard lock(mutex_);
        return lastArrival_;
    }
    // Latencies in milliseconds and what each gauge's messages showed.
    std::vector<double> latencies;
    std::vector<qint64> stamped;  // the time field, ms since the epoch
    std::vector<qint64> arrivals; // ms since the epoch
    std::map<QString, GaugeSeen> gauges;
    std::mutex mutex_;

  private:
    void take(const mosquitto_message* message) {
        const qint64 arrived = QDateTime::currentMSecsSinceEpoch();
        const QJsonObject m =
            QJsonDocument::fromJson(
                QByteArray(static_cast<const char*>(message->payload), message->payloadlen))
                .object();
        const QString gauge = QString::fromUtf8(message->topic).section('/', 1, 1);
        const auto seq = uint64_t(m.value("seq").toInteger());
        const qint64 time = QDateTime::fromString(m.value("time").toString(), Qt::ISODateWithMs)
                                .toMSecsSinceEpoch();
        const std::lock_guard lock(mutex_);
        lastArrival_ = arrived;
        GaugeSeen& g = gauges[gauge];
        if (seq >= g.seen.size()) g.seen.resize(std::max<size_t>(seq + 1, g.seen.size() * 2), 0);
        if (g.seen[seq]) {
            ++g.duplicates;
            return;
        }
        g.seen[seq] = 1;
        ++g.distinct;
        g.maxSeq = std::max(g.maxSeq, seq);
        latencies.push_back(double(arrived - time));
        stamped.push_back(time);
        arrivals.push_back(arrived);
    }
    mosquitto* mosq_ = nullptr;
    qint64 lastArrival_ = 0;
};

// CPU seconds (user and system) a process has used so far.
double processCpu(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto at = v.begin() + qsizetype(p * double(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

std::vector<std::unique_ptr<QProcess>> startPublishers(const Options& o, const SensorFarm& farm,
                                                       int port, const QString& dir) {
    std::vector<std::unique_ptr<QProcess>> publishers;
    for (size_t i = 0; i < farm.paths.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        const QString queue = QString("%1/queue-%2").arg(dir).arg(i);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QString("%1/publisher-%2.err").arg(dir).arg(i));
        p->start(o.cli, {"publish", "--device", farm.paths[i], "--baud", QString::number(kBaud),
                         "--broker", QString("mqtt://127.0.0.1:%1").arg(port), "--id",
                         QString("gauge-%1").arg(i), "--queue", queue});
        publishers.push_back(std::move(p));
    }
    return publishers;
}

struct StepFigures {
    qint64 received = 0, lost = 0, duplicates = 0, tail = 0;
    double p50 = 0, p99 = 0, steadyP99 = 0, cpuMean = 0, cpuMax = 0, rate = 0, recovery = 0;
    int silent = 0; // gauges of which nothing arrived
};

// The first few ranges of seq a gauge never received, on standard error.
void printGaps(const QString& gauge, const GaugeSeen& g) {
    int ranges = 0;
    for (uint64_t seq = 1; seq <= g.maxSeq && ranges < 5; ++seq) {
        if (g.seen[seq]) continue;
        uint64_t last = seq;
        while (last + 1 <= g.maxSeq && !g.seen[last + 1])
            ++last;
        std::fprintf(stderr, "%s: seq %llu-%llu missing (of %llu)\n", qPrintable(gauge),
                     (unsigned long long)seq, (unsigned long long)last,
                     (unsigned long long)g.maxSeq);
        ++ranges;
        seq = last;
    }
}

StepFigures tally(Subscriber& sub, const SensorFarm& farm, qint64 downFrom, qint64 upAt) {
    StepFigures f;
    const std::lock_guard lock(sub.mutex_);
    std::vector<double> steady;
    qint64 backlogDelivered = upAt;
    for (size_t i = 0; i < sub.latencies.size(); ++i) {
        if (sub.stamped[i] < downFrom || sub.stamped[i] > upAt + 2000)
            steady.push_back(sub.latencies[i]);
        if (sub.stamped[i] >= downFrom && sub.stamped[i] <= upAt)
            backlogDelivered = std::max(backlogDelivered, sub.arrivals[i]);
    }
    f.recovery = double(backlogDelivered - upAt) / 1000.0;
    f.p50 = percentile(sub.latencies, 0.5);
    f.p99 = percentile(sub.latencies, 0.99);
    f.steadyP99 = percentile(steady, 0.99);
    for (size_t i = 0; i < farm.paths.size(); ++i) {
        const auto it = sub.gauges.find(QString("gauge-%1").arg(i));
        if (it == sub.gauges.end()) {
            ++f.silent;
            continue;
        }
        const GaugeSeen& g = it->second;
        printGaps(it->first, g);
        f.received += g.distinct;
        f.lost += qint64(g.maxSeq) - g.distinct;
        f.duplicates += g.duplicates;
        f.tail += std::max<qint64>(0, farm.measurementRequests(int(i)) - 1 - qint64(g.maxSeq));
    }
    return f;
}

void runStep(const Options& o, int k) {
    QTemporaryDir dir;
    // The subscriber's queue may not be cut short while it reconnects.
    Broker broker;
    if (!broker.start(
            QStringLiteral("allow_anonymous true\nmax_queued_messages 0\nlog_dest none"))) {
        std::fprintf(stderr, "K=%d: the broker did not start\n", k);
        return;
    }
    Subscriber sub(broker.port);
    SensorFarm farm(k);
    auto publishers = startPublishers(o, farm, broker.port, dir.path());
    QElapsedTimer wall;
    wall.start();
    const double downAt = std::max(0.0, (o.seconds - o.outage) / 2);
    pause(downAt);
    const qint64 downFrom = QDateTime::currentMSecsSinceEpoch();
    broker.stop();
    pause(o.outage);
    broker.restart();
    const qint64 upAt = QDateTime::currentMSecsSinceEpoch();
    pause(std::max(0.0, o.seconds - wall.elapsed() / 1000.0));
    std::vector<double> cpu;
    const double seconds = wall.elapsed() / 1000.0;
    for (auto& p : publishers)
        cpu.push_back(processCpu(p->processId()) / seconds);
    for (auto& p : publishers)
        p->terminate();
    for (auto& p : publishers)
        p->waitForFinished(60000);
    // Until nothing more arrives for two seconds.
    while (QDateTime::currentMSecsSinceEpoch() - sub.lastArrival() < 2000)
        pause(0.25);
    farm.stop();
    StepFigures f = tally(sub, farm, downFrom, upAt);
    f.cpuMean = std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(k);
    f.cpuMax = *std::max_element(cpu.begin(), cpu.end());
    f.rate = double(f.received) / seconds / double(k);
    std::printf("%3d %10lld %6lld %6lld %6lld %6d %8.1f %8.1f %9.1f %8.2f %8.2f %8.1f %9.2f\n", k,
                f.received, f.lost, f.tail, f.duplicates, f.silent, f.p50, f.p99, f.steadyP99,
                100 * f.cpuMean, 100 * f.cpuMax, f.rate, f.recovery);
    std::fflush(stdout);
}

Options parse(const QStringList& args) {
    Options o;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == "--seconds") o.seconds = value.toDouble();
        if (name == "--outage") o.outage = value.toDouble();
        if (name == "--cli") o.cli = value;
        if (name == "--gauges") {
            o.gauges.clear();
            for (const QString& k : value.split(','))
                o.gauges << k.toInt();
        }
    }
    return o;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    mosquitto_lib_init();
    const Options o = parse(app.arguments());
    std::printf("each step %.0f s at %ld baud, broker down for %.0f s in the middle\n"
                "  K   received   lost   tail  dupes silent  p50 ms   p99 ms  p99 up ms  "
                "CPU %%/g  max %%/g   msg/s/g  recover s\n",
                o.seconds, kBaud, o.outage);
    for (int k : o.gauges)
        runStep(o, k);
    mosquitto_lib_cleanup();
    return 0;
}
