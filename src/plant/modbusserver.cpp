// SPDX-License-Identifier: GPL-3.0-or-later
#include "modbusserver.h"

#include "mqttmessages.h"

#include "core/recordfile.h"
#include "link/recording.h"
#include "link/sensorcommands.h"
#include "link/session.h"
#include "platform/deadlinetimer.h"

#include <QHostAddress>
#include <QModbusTcpServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>
#include <vector>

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

// A console has a bounded number of descriptors; PLCs are few.
constexpr size_t kMaxConnections = 32;
constexpr double kIdleSeconds = 60.0;
// After an accept failed for want of descriptors, the next try waits this
// long rather than coming at once while the refused connection still waits.
constexpr int kAcceptRetryMs = 100;
// Connections that arrive in a burst faster than the server takes them in
// wait in the system's queue (which the system may bound lower) instead of
// being refused and retried by their clients a second later.
constexpr int kListenBacklog = 1024;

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

// The public functions QModbusServer carries out, or refuses as writes.
bool isKnownFunction(quint8 code) {
    switch (QModbusPdu::FunctionCode(code)) {
    case QModbusPdu::ReadCoils:
    case QModbusPdu::ReadDiscreteInputs:
    case QModbusPdu::ReadHoldingRegisters:
    case QModbusPdu::ReadInputRegisters:
    case QModbusPdu::WriteSingleCoil:
    case QModbusPdu::WriteSingleRegister:
    case QModbusPdu::ReadExceptionStatus:
    case QModbusPdu::Diagnostics:
    case QModbusPdu::GetCommEventCounter:
    case QModbusPdu::GetCommEventLog:
    case QModbusPdu::WriteMultipleCoils:
    case QModbusPdu::WriteMultipleRegisters:
    case QModbusPdu::ReportServerId:
    case QModbusPdu::ReadFileRecord:
    case QModbusPdu::WriteFileRecord:
    case QModbusPdu::MaskWriteRegister:
    case QModbusPdu::ReadWriteMultipleRegisters:
    case QModbusPdu::ReadFifoQueue:
    case QModbusPdu::EncapsulatedInterfaceTransport:
        return true;
    default:
        return false;
    }
}

// Modbus TCP frames each request with the MBAP header: transaction,
// protocol (0 for Modbus) and length words, then the unit identifier. The
// length counts the unit byte and the PDU, which is at most 253 bytes.
constexpr int kHeaderWords = 6;
constexpr int kMaxLength = 254;
constexpr quint8 kExceptionBit = 0x80;
constexpr char kIllegalFunction = 0x01;

quint16 wordAt(const QByteArray& bytes, int at) {
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

void appendWord(QByteArray& bytes, quint16 word) {
    bytes.append(char(word >> 8)).append(char(word & 0xFF));
}

struct Adu {
    quint16 transaction = 0;
    quint16 protocol = 0;
    quint8 unit = 0;
    QByteArray pdu; // empty when the length leaves no room for it
};

enum class Cut { Incomplete, Whole, Unframed };

// Takes the first frame off the front of a connection's stream. A length
// beyond the longest request leaves nothing to find the next frame by.
Cut cutFrame(QByteArray& stream, Adu* adu) {
    if (stream.size() < kHeaderWords) return Cut::Incomplete;
    const int length = wordAt(stream, 4);
    if (length > kMaxLength) return Cut::Unframed;
    if (stream.size() < kHeaderWords + length) return Cut::Incomplete;
    adu->transaction = wordAt(stream, 0);
    adu->protocol = wordAt(stream, 2);
    adu->unit = length > 0 ? quint8(stream[kHeaderWords]) : 0;
    adu->pdu = length > 1 ? stream.mid(kHeaderWords + 1, length - 1) : QByteArray();
    stream.remove(0, kHeaderWords + length);
    return Cut::Whole;
}

// Where a function's request has a size of its own (a fixed one, or one its
// byte count gives), the length in the header must have framed exactly that.
bool sizeMatches(const QModbusRequest& request) {
    const int expected = QModbusRequest::calculateDataSize(request);
    return expected < 0 || expected == request.dataSize();
}

QByteArray pduBytes(const QModbusResponse& response) {
    const quint8 code =
        quint8(response.functionCode()) | (response.isException() ? kExceptionBit : 0);
    return char(code) + response.data();
}

QByteArray framed(const Adu& request, const QByteArray& pdu) {
    QByteArray adu;
    adu.reserve(kHeaderWords + 1 + pdu.size());
    appendWord(adu, request.transaction);
    appendWord(adu, 0);
    appendWord(adu, quint16(1 + pdu.size()));
    adu.append(char(request.unit)).append(pdu);
    return adu;
}

// The state of one client's connection.
struct ClientConnection {
    QTcpSocket* socket;
    QByteArray stream;  // the part of a request that came so far
    double lastRequest; // clock seconds: the last whole frame, or the connect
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

    const Clock& clock() const { return session.clock(); }
    void acceptPending();
    void takeIn(QTcpSocket* socket);
    QByteArray answer(const Adu& request, const QHostAddress& peer);
    ClientConnection* find(QTcpSocket* socket);
    QTcpSocket* longestIdle() const;
    void drop(QTcpSocket* socket);
    void close(QTcpSocket* socket);
    void closeIdle();
    void watchIdle();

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
    // The peer of the request being answered.
    QHostAddress requestingPeer;
    // Carries out requests only; the connections are the listener's.
    std::unique_ptr<Server> server;
    // Declared before the listener, whose sockets are dropped from it as
    // they are destroyed.
    std::vector<ClientConnection> connections;
    DeadlineTimer idleCheck{[this] { closeIdle(); }};
    QTcpServer listener;
};

// Answers reads from the registers above and every write through takeWrite.
class ModbusServer::Private::Server final : public QModbusTcpServer {
  public:
    explicit Server(Private& d) : d_(d) {}
    QModbusResponse answer(const QModbusRequest& request) { return processRequest(request); }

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
    listener.setListenBacklogSize(kListenBacklog);
    heartbeatTimer.setInterval(kHeartbeatMs);
    QObject::connect(&heartbeatTimer, &QTimer::timeout, &owner, [this] { ++heartbeat; });
    QObject::connect(&listener, &QTcpServer::newConnection, &owner, [this] { acceptPending(); });
    // Out of descriptors: the longest idle connection makes room, and the
    // listener, which stopped accepting, starts again after a pause.
    QObject::connect(&listener, &QTcpServer::acceptError, &owner, [this] {
        if (!connections.empty()) close(longestIdle());
        QTimer::singleShot(kAcceptRetryMs, &this->owner, [this] {
            if (listener.isListening()) listener.resumeAccepting();
        });
    });
}

// A newcomer at the cap closes the connection idle the longest: a PLC polls,
// so it is never that one, and however many clients connect and stay silent,
// the next to connect gets in.
void ModbusServer::Private::acceptPending() {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
        if (connections.size() >= kMaxConnections) close(longestIdle());
        connections.push_back({socket, {}, clock().now()});
        QObject::connect(socket, &QTcpSocket::readyRead, &owner,
                         [this, socket] { takeIn(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, &owner,
                         [this, socket] { drop(socket); });
        watchIdle();
    }
}

// Answers every whole request that came; the answers go out together.
void ModbusServer::Private::takeIn(QTcpSocket* socket) {
    ClientConnection* connection = find(socket);
    if (!connection) return;
    connection->stream += socket->readAll();
    QByteArray answers;
    Adu request;
    Cut cut;
    while ((cut = cutFrame(connection->stream, &request)) == Cut::Whole) {
        connection->lastRequest = clock().now();
        answers += answer(request, socket->peerAddress());
    }
    if (cut == Cut::Unframed) return close(socket);
    if (!answers.isEmpty()) socket->write(answers);
}

// The answer to one frame; empty when it gets none: a frame of another
// protocol or unit, or one whose length does not frame its request.
QByteArray ModbusServer::Private::answer(const Adu& request, const QHostAddress& peer) {
    if (request.protocol != 0 || request.pdu.isEmpty() || request.unit != server->serverAddress())
        return {};
    const quint8 code = quint8(request.pdu[0]);
    if (!isKnownFunction(code)) {
        const char illegal[] = {char(code | kExceptionBit), kIllegalFunction};
        return framed(request, QByteArray(illegal, sizeof illegal));
    }
    const QModbusRequest pdu(QModbusPdu::FunctionCode(code), request.pdu.mid(1));
    if (!sizeMatches(pdu)) return {};
    requestingPeer = peer;
    return framed(request, pduBytes(server->answer(pdu)));
}

ClientConnection* ModbusServer::Private::find(QTcpSocket* socket) {
    for (ClientConnection& connection : connections)
        if (connection.socket == socket) return &connection;
    return nullptr;
}

QTcpSocket* ModbusServer::Private::longestIdle() const {
    const ClientConnection* longest = &connections.front();
    for (const ClientConnection& connection : connections)
        if (connection.lastRequest < longest->lastRequest) longest = &connection;
    return longest->socket;
}

// The peer went: its socket is forgotten.
void ModbusServer::Private::drop(QTcpSocket* socket) {
    std::erase_if(connections, [socket](const ClientConnection& c) { return c.socket == socket; });
    socket->deleteLater();
}

void ModbusServer::Private::close(QTcpSocket* socket) {
    drop(socket);
    socket->disconnect(&owner);
    socket->abort();
}

void ModbusServer::Private::closeIdle() {
    const double now = clock().now();
    std::vector<QTcpSocket*> idle;
    for (const ClientConnection& connection : connections)
        if (connection.lastRequest + kIdleSeconds <= now) idle.push_back(connection.socket);
    for (QTcpSocket* socket : idle)
        close(socket);
    watchIdle();
}

// One time-out for all connections, due when the one idle the longest has
// been idle for kIdleSeconds; a request meanwhile only makes it look again.
void ModbusServer::Private::watchIdle() {
    if (connections.empty() || idleCheck.isActive()) return;
    double earliest = connections.front().lastRequest;
    for (const ClientConnection& connection : connections)
        earliest = std::min(earliest, connection.lastRequest);
    idleCheck.start(earliest + kIdleSeconds - clock().now(), clock());
}

void ModbusServer::Private::takeSample(const RecordSample& sample,
                                       std::optional<uint16_t> sensorBand) {
    const Tolerance tolerance =
        toleranceOf(session.parameter, sample.Mvalue, sensorBand, session.geometry.ccdvirtpixel);
    ++samples;
    // The micrometres are a signed number, as in the record file and the
    // messages (a line whose offset is negative gives negative values for
    // small objects): its two's complement words go out as they are.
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

ModbusServer::~ModbusServer() {
    stop();
}

// An address that is no IP address is refused rather than taken as "any".
bool ModbusServer::start() {
    if (isListening()) return true;
    const QHostAddress address(d->settings.address);
    if (address.isNull() || !d->listener.listen(address, quint16(d->settings.port))) {
        emit problem(
            tr("Modbus server: cannot listen on %1:%2 (%3)")
                .arg(d->settings.address)
                .arg(d->settings.port)
                .arg(address.isNull() ? tr("not an IP address") : d->listener.errorString()));
        return false;
    }
    d->heartbeatTimer.start();
    return true;
}

void ModbusServer::stop() {
    d->heartbeatTimer.stop();
    d->idleCheck.stop();
    while (!d->connections.empty())
        d->close(d->connections.back().socket);
    d->listener.close();
}

bool ModbusServer::isListening() const {
    return d->listener.isListening();
}

quint16 ModbusServer::port() const {
    return d->listener.serverPort();
}
