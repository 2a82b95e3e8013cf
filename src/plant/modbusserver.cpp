// SPDX-License-Identifier: GPL-3.0-or-later
#include "modbusserver.h"

#include "mqttmessages.h"

#include "core/recordfile.h"
#include "link/recording.h"
#include "link/sensorcommands.h"
#include "link/session.h"

#include <QHostAddress>
#include <QModbusTcpConnectionObserver>
#include <QModbusTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>

namespace {

// Input registers (function 04); docs/modbus-registers.md is their table.
enum InputRegister : quint16 {
    ValueUmHigh,
    ValueUmLow,
    ValuePixels,
    LeftEdge,
    RightEdge,
    EdgeCount,
    ToleranceState,
    ActivityCode,
    LinkState,
    Heartbeat,
    SamplesHigh,
    SamplesLow,
    TeachCount,
    TeachOutcome,
    InputRegisterCount
};

// The one holding register: writing kTeachRequest to it asks for a teach.
constexpr quint16 kTeachRegister = 0;
constexpr quint16 kTeachRequest = 1;
constexpr int kHeartbeatMs = 1000;

// NotKnown: nothing measured yet, or a recorder sample in a mode whose band
// only the sensor's measurement frames carry.
enum class ToleranceCode : quint16 { NotKnown, In, Out };

// Fixed codes, so that a PLC's table stays right when the activities change.
quint16 activityCode(Activity activity) {
    switch (activity) {
    case Activity::Idle:
        return 0;
    case Activity::StartUp:
        return 1;
    case Activity::Run:
        return 2;
    case Activity::Video:
        return 3;
    case Activity::Recording:
        return 4;
    case Activity::Teach:
        return 5;
    case Activity::ThresholdSave:
        return 6;
    case Activity::Calibration:
        return 7;
    case Activity::XFlash:
        return 8;
    case Activity::Closing:
        return 9;
    }
    return 0xFFFF;
}

quint16 linkCode(LinkCondition condition) {
    switch (condition) {
    case LinkCondition::NotConnected:
        return 0;
    case LinkCondition::Refused:
        return 1;
    case LinkCondition::Connected:
        return 2;
    }
    return 0xFFFF;
}

// 0 while no teach was asked for over Modbus.
quint16 teachCode(CommandResult result) {
    switch (result) {
    case CommandResult::Accepted:
        return 1;
    case CommandResult::NoAnswer:
        return 2;
    case CommandResult::NotTaken:
        return 3;
    case CommandResult::Busy:
        return 4;
    case CommandResult::FileError:
        return 5;
    }
    return 0xFFFF;
}

// A teach goes out only where the window allows it too: from idle, or as an
// exchange between two requests of a RUN.
bool teachAllowed(Activity activity) {
    return activity == Activity::Idle || activity == Activity::Run;
}

bool isWrite(QModbusPdu::FunctionCode code) {
    switch (code) {
    case QModbusPdu::WriteSingleCoil:
    case QModbusPdu::WriteSingleRegister:
    case QModbusPdu::WriteMultipleCoils:
    case QModbusPdu::WriteMultipleRegisters:
    case QModbusPdu::WriteFileRecord:
    case QModbusPdu::MaskWriteRegister:
    case QModbusPdu::ReadWriteMultipleRegisters:
        return true;
    default:
        return false;
    }
}

QModbusExceptionResponse refusal(const QModbusPdu& request,
                                 QModbusExceptionResponse::ExceptionCode code) {
    return QModbusExceptionResponse(request.functionCode(), code);
}

// QModbusTcpServer tells the peer only when a connection is accepted, not
// per request. It reads and answers a request within the socket's readyRead
// and connects its own handler after asking this observer, so a handler
// connected here runs first for every chunk of that socket's data: it marks
// whose requests are about to be processed.
class PeerTracker final : public QModbusTcpConnectionObserver {
  public:
    explicit PeerTracker(QHostAddress* requesting) : requesting_(requesting) {}
    bool acceptNewConnection(QTcpSocket* socket) override {
        QHostAddress* requesting = requesting_;
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [requesting, socket] { *requesting = socket->peerAddress(); });
        return true;
    }

  private:
    QHostAddress* requesting_;
};

} // namespace

struct ModbusServer::Private {
    class Server;
    Private(ModbusServer& owner, Session& session, ModbusSettings settings);

    // sensorBand: the band the sensor reports with a measurement frame;
    // recorder frames carry none.
    void takeSample(const RecordSample& sample, std::optional<uint16_t> sensorBand);
    bool readRegisters(QModbusDataUnit* unit) const;
    QModbusResponse takeWrite(const QModbusPdu& request);
    bool clientListed() const;
    void runTeach();

    ModbusServer& owner;
    Session& session;
    const ModbusSettings settings;
    QList<QHostAddress> writeClients;
    // Set per frame: no allocation on the serial path.
    std::array<quint16, InputRegisterCount> registers{};
    quint32 samples = 0;
    quint16 heartbeat = 0;
    quint16 teaches = 0;
    quint16 teachOutcome = 0;
    bool teachPending = false;
    QTimer heartbeatTimer;
    // Declared before the server: its sockets' handlers write here.
    QHostAddress requestingPeer;
    std::unique_ptr<QModbusTcpServer> server;
};

// Answers reads from the registers above and every write through takeWrite.
class ModbusServer::Private::Server final : public QModbusTcpServer {
  public:
    explicit Server(Private& d) : d_(d) {}

  protected:
    bool readData(QModbusDataUnit* unit) const override { return d_.readRegisters(unit); }
    QModbusResponse processRequest(const QModbusPdu& request) override {
        if (isWrite(request.functionCode())) return d_.takeWrite(request);
        return QModbusTcpServer::processRequest(request);
    }

  private:
    Private& d_;
};

ModbusServer::Private::Private(ModbusServer& owner, Session& session, ModbusSettings settings)
    : owner(owner), session(session), settings(std::move(settings)),
      server(std::make_unique<Server>(*this)) {
    for (const QString& client : this->settings.writeClients) {
        const QHostAddress address(client.trimmed());
        if (!address.isNull()) writeClients << address;
    }
    // The server owns its observer.
    server->installConnectionObserver(new PeerTracker(&requestingPeer));
    heartbeatTimer.setInterval(kHeartbeatMs);
    QObject::connect(&heartbeatTimer, &QTimer::timeout, &owner, [this] { ++heartbeat; });
}

void ModbusServer::Private::takeSample(const RecordSample& sample,
                                       std::optional<uint16_t> sensorBand) {
    const Tolerance tolerance =
        toleranceOf(session.parameter, sample.Mvalue, sensorBand, session.geometry.ccdvirtpixel);
    ++samples;
    registers[ValueUmHigh] = quint16(sample.umValue >> 16);
    registers[ValueUmLow] = quint16(sample.umValue);
    registers[ValuePixels] = sample.Mvalue;
    registers[LeftEdge] = sample.Ledge;
    registers[RightEdge] = sample.Redge;
    registers[EdgeCount] = sample.edcnt;
    registers[ToleranceState] = quint16(tolerance == Tolerance::Unknown ? ToleranceCode::NotKnown
                                        : tolerance == Tolerance::In    ? ToleranceCode::In
                                                                        : ToleranceCode::Out);
    registers[SamplesHigh] = quint16(samples >> 16);
    registers[SamplesLow] = quint16(samples);
}

bool ModbusServer::Private::readRegisters(QModbusDataUnit* unit) const {
    const int first = unit->startAddress();
    const int count = int(unit->valueCount());
    if (unit->registerType() == QModbusDataUnit::HoldingRegisters)
        return first == kTeachRegister && count == 1; // reads 0
    if (unit->registerType() != QModbusDataUnit::InputRegisters || first < 0 ||
        first + count > InputRegisterCount)
        return false;
    std::array<quint16, InputRegisterCount> now = registers;
    now[ActivityCode] = activityCode(session.activity());
    now[LinkState] = linkCode(session.report.condition);
    now[Heartbeat] = heartbeat;
    now[TeachCount] = teaches;
    now[TeachOutcome] = teachOutcome;
    for (int i = 0; i < count; ++i)
        unit->setValue(i, now[size_t(first + i)]);
    return true;
}

bool ModbusServer::Private::clientListed() const {
    for (const QHostAddress& client : writeClients)
        if (client.isEqual(requestingPeer, QHostAddress::ConvertV4MappedToIPv4)) return true;
    return false;
}

// Modbus has no authentication: a write is taken only when the operator
// enabled it, from a listed address, and only the teach request. It is
// answered at once; the teach runs from the event loop, and its outcome is
// counted in the input registers.
QModbusResponse ModbusServer::Private::takeWrite(const QModbusPdu& request) {
    if (!settings.writeEnabled || !clientListed() ||
        request.functionCode() != QModbusPdu::WriteSingleRegister)
        return refusal(request, QModbusExceptionResponse::IllegalFunction);
    quint16 address = 0;
    quint16 value = 0;
    request.decodeData(&address, &value);
    if (address != kTeachRegister)
        return refusal(request, QModbusExceptionResponse::IllegalDataAddress);
    if (value != kTeachRequest) return refusal(request, QModbusExceptionResponse::IllegalDataValue);
    if (teachPending || !teachAllowed(session.activity()))
        return refusal(request, QModbusExceptionResponse::ServerDeviceBusy);
    teachPending = true;
    QTimer::singleShot(0, &owner, [this] { runTeach(); });
    return QModbusResponse(request.functionCode(), address, value);
}

void ModbusServer::Private::runTeach() {
    // The line may have been taken since the request was answered.
    const CommandResult result =
        teachAllowed(session.activity()) ? teachSetpoint(session) : CommandResult::Busy;
    ++teaches;
    teachOutcome = teachCode(result);
    teachPending = false;
}

ModbusServer::ModbusServer(Session& session, ModbusSettings settings, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(*this, session, std::move(settings))) {
    connect(&session, &Session::measurementReceived, this, [this] {
        const LiveValues& l = d->session.live;
        d->takeSample({l.Mvalue, l.Ledge, l.Redge, l.edcnt, l.umValue}, l.tol);
    });
    connect(&session, &Session::recordingStarted, this, [this](Recording* recording) {
        connect(recording, &Recording::sampleTaken, this,
                [this](const RecordSample& sample) { d->takeSample(sample, std::nullopt); });
    });
}

ModbusServer::~ModbusServer() = default;

bool ModbusServer::start() {
    if (isListening()) return true;
    QModbusTcpServer& server = *d->server;
    server.setConnectionParameter(QModbusDevice::NetworkAddressParameter, d->settings.address);
    server.setConnectionParameter(QModbusDevice::NetworkPortParameter, d->settings.port);
    if (!server.connectDevice() || !isListening()) {
        emit problem(tr("Modbus server: cannot listen on %1:%2 (%3)")
                         .arg(d->settings.address)
                         .arg(d->settings.port)
                         .arg(server.errorString()));
        server.disconnectDevice();
        return false;
    }
    d->heartbeatTimer.start();
    return true;
}

void ModbusServer::stop() {
    d->heartbeatTimer.stop();
    d->server->disconnectDevice();
}

bool ModbusServer::isListening() const {
    return d->server->state() == QModbusDevice::ConnectedState;
}
