// SPDX-License-Identifier: GPL-3.0-or-later
// What serving Modbus TCP costs the serial path: a RUN at 115200 baud with
// line time against the simulated sensor, on a session alone (as the
// command-line program drives it), without a Modbus server, with one that no
// one asks, and with one answering a client that reads all input registers
// every 10 ms. Prints the RUN rate and the CPU time of the console's thread
// (session and server) per wall second; the sensor and the client run in
// threads of their own. Usage: modbus_bench [--seconds N] [--rounds N]
#include "link/session.h"
#include "plant/modbusserver.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorthread.h"

#include <QCoreApplication>
#include <QModbusTcpClient>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {
constexpr int kBaudIndex = 4; // 115200
constexpr int kPollMs = 10;
constexpr int kUnit = 255;
constexpr int kInputRegisters = 14;

enum class Serving { None, Idle, Polled };

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A PLC in a thread of its own: reads the input registers every kPollMs,
// one read at a time, and counts the answers.
class PollingClient {
  public:
    explicit PollingClient(int port) {
        thread.reset(QThread::create([this, port] { poll(port); }));
        thread->start();
    }
    ~PollingClient() {
        thread->quit();
        thread->wait();
    }
    std::atomic<int> answers{0};
    std::atomic<int> failures{0};

  private:
    void poll(int port) {
        QModbusTcpClient client;
        client.setConnectionParameter(QModbusDevice::NetworkAddressParameter, "127.0.0.1");
        client.setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
        client.connectDevice();
        bool waiting = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (waiting || client.state() != QModbusDevice::ConnectedState) return;
            QModbusReply* reply = client.sendReadRequest(
                {QModbusDataUnit::InputRegisters, 0, kInputRegisters}, kUnit);
            if (!reply) return;
            waiting = true;
            QObject::connect(reply, &QModbusReply::finished, [&, reply] {
                (reply->error() == QModbusDevice::NoError ? answers : failures)++;
                waiting = false;
                reply->deleteLater();
            });
        });
        timer.start(kPollMs);
        QEventLoop loop;
        QObject::connect(QThread::currentThread(), &QThread::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::unique_ptr<QThread> thread;
};

const char* name(Serving serving) {
    switch (serving) {
    case Serving::None:
        return "no server";
    case Serving::Idle:
        return "server, no client";
    case Serving::Polled:
        return "server, polled every 10 ms";
    }
    return "";
}

void measure(Session& session, Serving serving, double seconds) {
    std::unique_ptr<ModbusServer> server;
    std::unique_ptr<PollingClient> client;
    if (serving != Serving::None) {
        ModbusSettings settings;
        settings.port = freePort();
        server = std::make_unique<ModbusServer>(session, settings);
        if (!server->start()) return;
        if (serving == Serving::Polled) client = std::make_unique<PollingClient>(settings.port);
        sleepUntil([] { return false; }, Timer() + 0.3); // the client connects
    }
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&session, &Session::measurementReceived, [&frames] { ++frames; });
    QTimer::singleShot(int(seconds * 1000), [&session] { session.requestStop(); });
    const double cpu0 = threadCpuSeconds();
    const double t0 = Timer();
    session.PushRUN();
    sleepUntil([&session] { return session.activity() == Activity::Idle; }, Timer() + seconds + 10);
    const double wall = Timer() - t0;
    const double cpu = threadCpuSeconds() - cpu0;
    QObject::disconnect(counting);
    const int answers = client ? client->answers.load() : 0;
    const int failures = client ? client->failures.load() : 0;
    client.reset();
    std::printf("%-28s RUN %6.1f /s; console thread CPU %5.2f %% of a core", name(serving),
                frames / wall, 100.0 * cpu / wall);
    if (serving == Serving::Polled)
        std::printf("; %d reads answered (%.0f /s), %d failed", answers, answers / wall, failures);
    std::printf("\n");
    // The answer to the last request is still on its way: let it arrive
    // before the next run.
    sleepUntil([] { return false; }, Timer() + 0.2);
    FlushInQ(session.port());
}

double option(const QStringList& args, const QString& name, double fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toDouble() : fallback;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double seconds = option(app.arguments(), "--seconds", 10);
    const int rounds = int(option(app.arguments(), "--rounds", 2));
    QTemporaryDir dir;
    setProjectDir(dir.path());
    SensorThread simulated(dir.path());
    if (!simulated.ok) {
        std::fprintf(stderr, "cannot start the simulated sensor\n");
        return 1;
    }
    simulated.call([](SensorSim& s) {
        s.setSensorBaudRate(baudRateOfIndex(kBaudIndex));
        s.setLineTimeEmulation(true);
    });
    Session session;
    if (session.InitRS232(1, kBaudIndex) < 0) {
        std::fprintf(stderr, "cannot open the simulated sensor's port\n");
        return 1;
    }
    std::printf("RUN at %ld baud with line time, %.0f s each, %d rounds\n",
                baudRateOfIndex(kBaudIndex), seconds, rounds);
    for (int round = 0; round < rounds; ++round)
        for (Serving serving : {Serving::None, Serving::Idle, Serving::Polled})
            measure(session, serving, seconds);
    CloseCom(1);
    return 0;
}
