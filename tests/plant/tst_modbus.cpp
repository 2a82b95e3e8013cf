// SPDX-License-Identifier: GPL-3.0-or-later
// The Modbus TCP server on a session against the simulated sensor: what a
// PLC reads during a RUN, and which writes it may make. Register addresses
// are written out as the register table gives them.
#include "link/modes.h"
#include "link/recording.h"
#include "link/requests.h"
#include "link/session.h"
#include "plant/modbusserver.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "sensorsim.h"

#include <QModbusTcpClient>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(Activity)

namespace {
constexpr int kScripted = 3000;
constexpr uint16_t kTeach = 2000;
constexpr uint16_t kBand = 50;
constexpr int kRegisters = 14;
constexpr int kUnit = 255; // the unit identifier a Modbus TCP server answers to
constexpr uint8_t kAccepted = 0;
constexpr uint8_t kIllegalFunction = 1, kIllegalAddress = 2, kIllegalValue = 3, kBusy = 6;

// A port nothing listens on: QModbusTcpServer cannot bind to port 0.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) return 0;
    return probe.serverPort();
}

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
} // namespace

class TstModbus : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;
    std::unique_ptr<Session> session;
    std::unique_ptr<ModbusServer> server;
    std::unique_ptr<QModbusTcpClient> client;
    int port = 0;

    void serve(ModbusSettings settings) {
        port = freePort();
        settings.port = port;
        server = std::make_unique<ModbusServer>(*session, settings);
        QVERIFY(server->start());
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
};

QTEST_GUILESS_MAIN(TstModbus)
#include "tst_modbus.moc"
