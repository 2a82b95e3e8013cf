// SPDX-License-Identifier: GPL-3.0-or-later
// The Modbus TCP server on a session against the simulated sensor: what a
// PLC reads during a RUN, which writes it may make, how requests are framed,
// and how connections are bounded. Register addresses are written out as the
// register table gives them.
#include "link/modes.h"
#include "link/recording.h"
#include "link/requests.h"
#include "link/session.h"
#include "plant/modbusserver.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorsim.h"

#include <QModbusTcpClient>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Activity)

namespace {
constexpr int kScripted = 3000;
constexpr uint16_t kTeach = 2000;
constexpr uint16_t kBand = 50;
constexpr int kRegisters = 14;
constexpr int kUnit = 255; // the unit identifier a Modbus TCP server answers to
constexpr uint8_t kAccepted = 0;
constexpr uint8_t kIllegalFunction = 1, kIllegalAddress = 2, kIllegalValue = 3, kBusy = 6;

// Measurement frame i: every value tells i, the value is inside the band
// around the teach value for even i and above it for odd i, and the
// micrometre value needs both words.
struct Frame {
    uint16_t ledge, redge, mvalue, edges;
    uint32_t um;
    bool in;
};
Frame frame(int i) {
    const bool in = i % 2 == 0;
    return {uint16_t(1000 + i),
            uint16_t(3000 + i),
            uint16_t((in ? kTeach : kTeach + 2 * kBand) + i % 40),
            uint16_t(2 + i % 3),
            uint32_t(70000 + 7 * i),
            in};
}
std::array<uint16_t, 16> frameWords(int i) {
    const Frame f = frame(i);
    return {f.ledge,
            f.redge,
            f.mvalue,
            uint16_t(f.um),
            uint16_t(f.um >> 16),
            kTeach,
            0,
            f.edges,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0};
}

uint32_t longAt(const QList<quint16>& r, int at) {
    return uint32_t(r[at]) << 16 | r[at + 1];
}

// A Modbus client of its own, on a raw socket bound to a local address of
// choice, so that two clients come from two addresses on loopback.
class RawClient {
  public:
    bool connect(const QString& from, int port) {
        if (!socket.bind(QHostAddress(from))) return false;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return socket.state() == QAbstractSocket::ConnectedState ||
               QSignalSpy(&socket, &QTcpSocket::connected).wait(5000);
    }
    void send(const QByteArray& adu) { socket.write(adu); }
    // The next answer, whole as the length in its header gives it; empty
    // when none comes within five seconds.
    QByteArray answer() {
        auto length = [this] {
            return 6 + (uchar(socket.peek(6)[4]) << 8 | uchar(socket.peek(6)[5]));
        };
        while (socket.bytesAvailable() < 6 || socket.bytesAvailable() < length())
            if (!QSignalSpy(&socket, &QTcpSocket::readyRead).wait(5000)) return {};
        return socket.read(length());
    }
    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // Writes value to holding register `reg` (function 06); the exception
    // code of the answer, kAccepted for the echo.
    std::optional<uint8_t> writeRegister(uint16_t reg, uint16_t value) {
        const QByteArray adu = QByteArray::fromHex("000100000006"
                                                   "ff"
                                                   "06") +
                               bigEndian(reg) + bigEndian(value);
        socket.write(adu);
        while (socket.bytesAvailable() < 9)
            if (!QSignalSpy(&socket, &QTcpSocket::readyRead).wait(5000)) return std::nullopt;
        const QByteArray pdu = socket.readAll().mid(7);
        if (uint8_t(pdu[0]) == 0x06 && pdu == adu.mid(7)) return kAccepted;
        if (uint8_t(pdu[0]) == 0x86) return uint8_t(pdu[1]);
        return std::nullopt;
    }

  private:
    static QByteArray bigEndian(uint16_t v) {
        const char bytes[2] = {char(v >> 8), char(v & 0xFF)};
        return QByteArray(bytes, 2);
    }
    QTcpSocket socket;
};

// A clock that stands still until the test moves it. Its timers look at it
// every 10 ms, so a time-out passes as soon as the test has moved the clock
// beyond it.
struct SteppedClock : Clock {
    double at = 0;
    double now() const override { return at; }
    int milliseconds(double seconds) const override { return seconds > 0 ? 10 : 0; }
};

// A child process that opens `count` connections to the server, idle, and
// holds them until the test ends. It runs on raw system calls alone, as a
// child forked from a process with threads must, and keeps none of the
// test's descriptors. Asked with a byte on its pipe, it answers which of its
// connections the server still holds.
class IdleCrowd {
  public:
    struct Held {
        int count = 0;
        int first = -1; // the oldest connection still held
    };
    static constexpr int kMax = 1200;

    // noFiles: the descriptor limit the child sets for itself.
    bool start(quint16 port, int count, rlim_t noFiles) {
        int ask[2], tell[2];
        if (count > kMax || pipe(ask) != 0 || pipe(tell) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) run(port, count, noFiles, ask[0], tell[1]);
        close(ask[0]);
        close(tell[1]);
        ask_ = ask[1];
        tell_ = tell[0];
        fcntl(tell_, F_SETFL, O_NONBLOCK);
        told_ = std::make_unique<QSocketNotifier>(tell_, QSocketNotifier::Read);
        return pid_ > 0;
    }
    // Ends the child, also when it still waits for a connection to be taken.
    ~IdleCrowd() {
        told_.reset();
        if (ask_ >= 0) close(ask_);
        if (tell_ >= 0) close(tell_);
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // How many connections the child opened, once it has opened them all.
    std::optional<int> opened() { return receive<int>(60000); }
    std::optional<Held> held() {
        if (write(ask_, "?", 1) != 1) return std::nullopt;
        return receive<Held>(5000);
    }

  private:
    // Waits for the child's word in the event loop, so that the server takes
    // the connections as they come.
    template <typename T> std::optional<T> receive(int timeoutMs) {
        T value;
        if (read(tell_, &value, sizeof value) == sizeof value) return value;
        if (!QSignalSpy(told_.get(), &QSocketNotifier::activated).wait(timeoutMs))
            return std::nullopt;
        if (read(tell_, &value, sizeof value) == sizeof value) return value;
        return std::nullopt;
    }

    [[noreturn]] static void run(quint16 port, int count, rlim_t noFiles, int ask, int tell) {
        for (int fd = 3; fd < 4096; ++fd)
            if (fd != ask && fd != tell) close(fd);
        const rlimit limit{noFiles, noFiles};
        setrlimit(RLIMIT_NOFILE, &limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int fds[kMax];
        int opened = 0;
        for (; opened < count; ++opened) {
            fds[opened] = socket(AF_INET, SOCK_STREAM, 0);
            if (fds[opened] < 0 ||
                connect(fds[opened], reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
                break;
        }
        (void)!write(tell, &opened, sizeof opened);
        char c;
        while (read(ask, &c, 1) == 1) {
            Held h;
            for (int i = 0; i < opened; ++i) {
                pollfd p{fds[i], POLLIN | POLLRDHUP, 0};
                if (poll(&p, 1, 0) != 0) continue; // closed by the server
                if (h.count++ == 0) h.first = i;
            }
            (void)!write(tell, &h, sizeof h);
        }
        _exit(0);
    }
    pid_t pid_ = -1;
    int ask_ = -1, tell_ = -1;
    std::unique_ptr<QSocketNotifier> told_;
};

// Lowers the process's descriptor limit for as long as it lives.
class DescriptorLimit {
  public:
    explicit DescriptorLimit(rlim_t files) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const rlimit lowered{std::min(files, saved_.rlim_cur), saved_.rlim_max};
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    rlim_t hard() const { return saved_.rlim_max; }

  private:
    rlimit saved_{};
};
} // namespace

class TstModbus : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;
    std::unique_ptr<Session> session;
    std::unique_ptr<ModbusServer> server;
    std::unique_ptr<QModbusTcpClient> client;
    int port = 0;

    // A server on a free port of its own.
    static std::unique_ptr<ModbusServer> listen(Session& on, ModbusSettings settings) {
        settings.port = 0;
        auto started = std::make_unique<ModbusServer>(on, settings);
        if (!started->start()) return nullptr;
        return started;
    }

    void serve(ModbusSettings settings) {
        server = listen(*session, settings);
        QVERIFY(server);
        port = server->port();
        connectClient();
    }

    void connectClient() {
        client = std::make_unique<QModbusTcpClient>();
        client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, "127.0.0.1");
        client->setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
        QVERIFY(client->connectDevice());
        QTRY_COMPARE(client->state(), QModbusDevice::ConnectedState);
    }

    QList<quint16> readInputs() {
        std::unique_ptr<QModbusReply> reply(
            client->sendReadRequest({QModbusDataUnit::InputRegisters, 0, kRegisters}, kUnit));
        if (!reply) return {};
        if (!reply->isFinished()) QSignalSpy(reply.get(), &QModbusReply::finished).wait(5000);
        return reply->error() == QModbusDevice::NoError ? reply->result().values()
                                                        : QList<quint16>{};
    }

    int teachRequests() const {
        return int(sequence(sim->requests()).filter(QRegularExpression("^6/")).size());
    }

    // Runs until the sensor has taken n more measurement requests.
    void measure(int n) {
        QSignalSpy shown(session.get(), &Session::measurementReceived);
        QTRY_VERIFY(shown.count() >= n);
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error) && sim->bind(dir.path(), 1, &error), qPrintable(error));
        for (int i = 0; i < kScripted; ++i)
            sim->model().scriptedMeasurements.push_back(frameWords(i));
        session = std::make_unique<Session>();
        session->timeouts.reply = 0.75;
        session->parameter.para0[HardwareMode] = 0;
        session->parameter.para0[UpperTolerance] = kBand;
        session->parameter.para0[LowerTolerance] = kBand;
        QCOMPARE(session->InitRS232(1, 1), 0);
    }
    void cleanup() {
        if (session->activity() == Activity::Run) {
            session->requestStop();
            QVERIFY(untilIdle(*session));
        }
        client.reset();
        server.reset();
        session.reset();
        CloseCom(1);
        sim.reset();
    }

    // Read during a RUN, the registers hold the frame the sample counter
    // names, which is no older than the frames shown before the read; before
    // any measurement the tolerance state says so.
    void servesTheLastFramesDuringRun() {
        serve({});
        session->reportConnected(115200);
        QList<quint16> r = readInputs();
        QCOMPARE(r.size(), kRegisters);
        QCOMPARE(r[6], 0); // not measured yet
        QCOMPARE(r[7], 0); // idle
        QCOMPARE(r[8], 2); // connected
        QCOMPARE(longAt(r, 10), 0u);

        QList<uint16_t> shownLeftEdges;
        connect(session.get(), &Session::measurementReceived, this,
                [&] { shownLeftEdges << session->live.Ledge; });
        session->PushRUN();
        for (int read = 1; read <= 4; ++read) {
            QTRY_VERIFY(shownLeftEdges.size() >= 15 * read);
            const uint32_t shownBefore = uint32_t(shownLeftEdges.size());
            r = readInputs();
            QCOMPARE(r.size(), kRegisters);
            const uint32_t samples = longAt(r, 10);
            QVERIFY2(samples >= shownBefore && samples <= uint32_t(shownLeftEdges.size()),
                     qPrintable(QString("sample %1 of %2").arg(samples).arg(shownBefore)));
            const Frame f = frame(shownLeftEdges[int(samples) - 1] - 1000);
            QCOMPARE(longAt(r, 0), f.um);
            QCOMPARE(r[2], f.mvalue);
            QCOMPARE(r[3], f.ledge);
            QCOMPARE(r[4], f.redge);
            QCOMPARE(r[5], f.edges);
            QCOMPARE(r[6], f.in ? 1 : 2);
            QCOMPARE(r[7], 2); // RUN
        }
    }

    // A recording's samples are served as they are taken; the tolerance of a
    // recorder sample is not known in Hardware-Mode 1, whose band only the
    // sensor's measurement frames carry.
    void servesTheSamplesOfARecording() {
        serve({});
        session->parameter.para0[HardwareMode] = 1;
        std::vector<RecordSample> taken;
        RecordingPlan plan;
        plan.increment = 0.01;
        plan.samples = 60000;
        Recording recording(*session, plan);
        connect(&recording, &Recording::sampleTaken, this,
                [&](const RecordSample& sample) { taken.push_back(sample); });
        recording.start();
        QTRY_VERIFY(taken.size() >= 10);
        const QList<quint16> r = readInputs();
        session->requestStop();
        session->WriteDummyFrame();
        QTRY_VERIFY(recording.ended());
        QCOMPARE(r.size(), kRegisters);
        const uint32_t samples = longAt(r, 10);
        QVERIFY(samples >= 10 && samples <= taken.size());
        const RecordSample& last = taken[samples - 1];
        QCOMPARE(longAt(r, 0), last.umValue);
        QCOMPARE(r[2], last.Mvalue);
        QCOMPARE(r[3], last.Ledge);
        QCOMPARE(r[4], last.Redge);
        QCOMPARE(r[5], last.edcnt);
        QCOMPARE(r[6], 0); // not known
        QCOMPARE(r[7], 4); // recording
    }

    // The heartbeat moves on by itself while the server runs.
    void heartbeatCounts() {
        serve({});
        const quint16 first = readInputs().value(9);
        QTRY_VERIFY_WITH_TIMEOUT(readInputs().value(9, first) != first, 10000);
    }

    // A write is taken only when enabled, from a listed client, for the
    // teach register and value, and while the sensor is idle or in RUN;
    // otherwise the answer is a Modbus exception and nothing is sent.
    void writeIsTheTeachRequestOnly_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("answer");
        const QString self = "127.0.0.1", other = "127.0.0.2";
        const auto idle = Activity::Idle;
        QTest::newRow("writes not enabled") << false << self << idle << 0 << 1 << +kIllegalFunction;
        QTest::newRow("client not listed") << true << other << idle << 0 << 1 << +kIllegalFunction;
        QTest::newRow("other register") << true << self << idle << 1 << 1 << +kIllegalAddress;
        QTest::newRow("other value") << true << self << idle << 0 << 2 << +kIllegalValue;
        QTest::newRow("recording") << true << self << Activity::Recording << 0 << 1 << +kBusy;
        QTest::newRow("VIDEO") << true << self << Activity::Video << 0 << 1 << +kBusy;
        QTest::newRow("idle") << true << self << idle << 0 << 1 << +kAccepted;
        QTest::newRow("RUN") << true << self << Activity::Run << 0 << 1 << +kAccepted;
    }
    void writeIsTheTeachRequestOnly() {
        QFETCH(bool, enabled);
        QFETCH(QString, listed);
        QFETCH(Activity, activity);
        QFETCH(int, reg);
        QFETCH(int, value);
        QFETCH(int, answer);
        ModbusSettings settings;
        settings.writeEnabled = enabled;
        settings.writeClients = {listed};
        serve(settings);
        if (activity == Activity::Run) {
            session->PushRUN();
            measure(5);
        } else if (activity != Activity::Idle) {
            session->setActivity(activity);
        }
        RawClient plc;
        QVERIFY(plc.connect("127.0.0.1", port));
        QCOMPARE(plc.writeRegister(uint16_t(reg), uint16_t(value)), std::optional(uint8_t(answer)));
        if (answer != kAccepted) {
            QCOMPARE(readInputs().value(12, 99), 0); // no teach
            QCOMPARE(teachRequests(), 0);
            session->setActivity(Activity::Idle);
            return;
        }
        QTRY_COMPARE(readInputs().value(12), 1);
        QCOMPARE(teachRequests(), 1);
        // Inside a RUN the teach waits for the reply to the measurement
        // request on the line, so its own answer is not taken for another.
        QTRY_COMPARE(readInputs().value(13), 1); // accepted
        if (activity == Activity::Run) QCOMPARE(session->activity(), Activity::Run);
    }

    // With two clients connected, each write is judged by the address of the
    // client that sent it, not by the one that connected first or last.
    void writeIsJudgedByItsSender() {
        ModbusSettings settings;
        settings.writeEnabled = true;
        settings.writeClients = {"127.0.0.1"};
        serve(settings);
        RawClient listed, other;
        QVERIFY(listed.connect("127.0.0.1", port));
        QVERIFY(other.connect("127.0.0.2", port));
        QCOMPARE(other.writeRegister(0, 1), std::optional(kIllegalFunction));
        QCOMPARE(listed.writeRegister(0, 1), std::optional(kAccepted));
        QTRY_COMPARE(readInputs().value(12), 1);
        QCOMPARE(other.writeRegister(0, 1), std::optional(kIllegalFunction));
        QCOMPARE(teachRequests(), 1);
    }

    // An address that is taken is reported, not silently ignored.
    void portInUseIsReported() {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        ModbusSettings settings;
        settings.port = taken.serverPort();
        ModbusServer busy(*session, settings);
        QSignalSpy problem(&busy, &ModbusServer::problem);
        QVERIFY(!busy.start());
        QVERIFY(!busy.isListening());
        QCOMPARE(problem.count(), 1);
        QVERIFY(problem.first().first().toString().contains(QString::number(settings.port)));
    }

    // A request is answered only when its header frames it: protocol 0, and
    // a length that is the unit byte and the function's own PDU. Such a
    // request for a function the server does not have is answered with
    // exception 01 under that function's code. A frame that is not answered
    // leaves the stream in step: the next request is answered as usual. A
    // length beyond the longest request ends the connection.
    void framesRequestsByTheirHeader_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer"); // empty: none
        QTest::addColumn<bool>("closes");
        auto row = [](const char* name, const char* request, const char* answer,
                      bool closes = false) {
            QTest::newRow(name) << QByteArray::fromHex(request) << QByteArray::fromHex(answer)
                                << closes;
        };
        row("input register 7", "0001 0000 0006 ff 04 0007 0001", "0001 0000 0005 ff 04 02 0000");
        row("holding register 0", "0002 0000 0006 ff 03 0000 0001", "0002 0000 0005 ff 03 02 0000");
        row("coils", "0003 0000 0006 ff 01 0000 0001", "0003 0000 0003 ff 81 02");
        row("user function 0x41", "0004 0000 0002 ff 41", "0004 0000 0003 ff c1 01");
        row("unassigned function 0x09", "0005 0000 0006 ff 09 0000 0001",
            "0005 0000 0003 ff 89 01");
        row("another unit", "0006 0000 0006 01 04 0007 0001", "");
        row("protocol 1", "0007 0001 0006 ff 04 0007 0001", "");
        row("length one long", "0008 0000 0007 ff 04 0007 0001 00", "");
        row("length one short", "0009 0000 0005 ff 04 0007 00", "");
        row("byte count beyond length", "000a 0000 0009 ff 10 0000 0001 04 0001", "");
        row("length 0", "000b 0000 0000", "");
        row("length 1", "000c 0000 0001 ff", "");
        row("length 255", "000d 0000 00ff ff", "", true);
    }
    void framesRequestsByTheirHeader() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        serve({});
        RawClient plc;
        QVERIFY(plc.connect("127.0.0.1", port));
        plc.send(request);
        if (closes) {
            QTRY_VERIFY(!plc.isConnected());
            QCOMPARE(readInputs().size(), kRegisters); // the server goes on
            return;
        }
        const QByteArray next = QByteArray::fromHex("00ff 0000 0006 ff 04 0007 0001");
        plc.send(next);
        if (!answer.isEmpty()) QCOMPARE(plc.answer().toHex(), answer.toHex());
        QCOMPARE(plc.answer().toHex(), "00ff00000005ff04020000");
    }

    // The micrometre value is a signed 32-bit number: a negative value (a
    // line whose offset is negative) reads back negative.
    void servesNegativeMicrometres() {
        serve({});
        auto& scripted = sim->model().scriptedMeasurements;
        for (auto& words : scripted) {
            const uint32_t um = uint32_t(-250);
            words[3] = uint16_t(um);
            words[4] = uint16_t(um >> 16);
        }
        session->PushRUN();
        measure(3);
        const QList<quint16> r = readInputs();
        QCOMPARE(r.size(), kRegisters);
        QCOMPARE(int32_t(longAt(r, 0)), -250);
    }

    // A connection on which no whole request came for 60 s is closed, also
    // when part of one came; a request moves its time-out on.
    void closesIdleConnections() {
        SteppedClock clock;
        Session quiet(&clock);
        const std::unique_ptr<ModbusServer> idleServer = listen(quiet, {});
        QVERIFY(idleServer);
        const int at = idleServer->port();
        RawClient silent, half, polling;
        QVERIFY(silent.connect("127.0.0.1", at));
        QVERIFY(half.connect("127.0.0.1", at));
        QVERIFY(polling.connect("127.0.0.1", at));
        const QByteArray read = QByteArray::fromHex("0001 0000 0006 ff 04 0007 0001");
        half.send(read.left(3));
        QTest::qWait(50); // the server takes in the part
        clock.at = 30;
        polling.send(read);
        QVERIFY(!polling.answer().isEmpty());
        clock.at = 50;
        half.send(read.mid(3, 2));
        clock.at = 59.9;
        QTest::qWait(100);
        QVERIFY(silent.isConnected() && half.isConnected() && polling.isConnected());
        clock.at = 60.1;
        QTRY_VERIFY(!silent.isConnected() && !half.isConnected());
        QVERIFY(polling.isConnected());
        clock.at = 89.9;
        polling.send(read);
        QVERIFY(!polling.answer().isEmpty());
    }

    // 1,100 idle connections arrive at a console whose process may hold 1,024
    // descriptors: the server holds at most 32, closing the one idle the
    // longest for each newcomer, and a PLC that connects afterwards is served.
    // The connections come from a child process, so that the test's own
    // descriptors are not counted against the console's limit.
    void boundsItsConnections() {
        constexpr int kCrowd = 1100, kCap = 32;
        DescriptorLimit limit(1024);
        if (limit.hard() < rlim_t(kCrowd + 64)) QSKIP("the hard descriptor limit is too low");
        serve({});
        client.reset();
        IdleCrowd crowd;
        QVERIFY(crowd.start(quint16(port), kCrowd, limit.hard()));
        QCOMPARE(crowd.opened(), std::optional(kCrowd));
        connectClient();
        QCOMPARE(readInputs().size(), kRegisters);
        // The PLC took the place of the crowd's oldest left: the newest 31 stay.
        std::optional<IdleCrowd::Held> held;
        QTRY_VERIFY((held = crowd.held()) && held->count == kCap - 1);
        QCOMPARE(held->first, kCrowd - (kCap - 1));
    }
};

QTEST_GUILESS_MAIN(TstModbus)
#include "tst_modbus.moc"
