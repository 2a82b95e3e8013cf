// SPDX-License-Identifier: GPL-3.0-or-later
#include "publisher.h"

#include "messagequeue.h"
#include "mqttclient.h"
#include "mqttmessages.h"

#include "link/recording.h"
#include "link/session.h"
#include "platform/appdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {
// Measurements handed to the broker and not yet acknowledged, at most.
constexpr int kWindow = 400;
// Gathered queue writes go to the disk, and drops are reported, this often.
constexpr int kFlushMs = 200;
// Measurements go to the broker in batches at most this far apart, and the
// broker's acknowledgements are read with each batch: the connection's work
// then rides on the wake of one sample in several, and at the sensor's pace
// the wakes cost more than the messages. A sample waits at most this long;
// while no sample comes, the flush above takes the acknowledgements in.
constexpr int kBatchMs = 20;
// The broker closed the connection this many times in a row while a
// measurement was the oldest it had not acknowledged: the broker will not
// take it (too large for it, say), and it is set aside.
constexpr int kStrikes = 2;
} // namespace

struct MqttPublisher::Private {
    Private(MqttPublisher& owner, Session& s, MqttSettings m, QString port)
        : q(owner), session(s), settings(std::move(m)), portName(std::move(port)) {}
    MqttPublisher& q;
    Session& session;
    MqttSettings settings;
    QString portName;
    QString gauge;
    QByteArray measurementTopic, profileTopic, stateTopic, parametersTopic;
    std::unique_ptr<MessageQueue> queue;
    std::unique_ptr<MqttClient> client;
    QHash<int, uint64_t> inFlight; // message id → queue index
    uint64_t seq = 0;
    double lastProfile = -1e300;
    DroppedRange unreported; // drops since the last report
    DroppedRange lastDrop;
    uint64_t droppedTotal = 0;
    // Measurements set aside unpublished: kept in the rejected file, since
    // the last report (and the last reason), in the last report, in all.
    QFile rejected;
    DroppedRange unreportedRejects;
    QString rejectReason;
    bool rejectsKept = true;
    DroppedRange lastReject;
    uint64_t rejectedTotal = 0;
    uint64_t brokerStalls = 0;
    // The broker closed the connection strikes times in a row while the
    // measurement at queue index suspect was the oldest it had not
    // acknowledged. After such a close one measurement at a time goes
    // (cautious) until the broker acknowledges one, so that the next close
    // names the measurement it was on.
    uint64_t suspect = std::numeric_limits<uint64_t>::max();
    int strikes = 0;
    bool cautious = false;
    QString lastProblem;
    QTimer flushTimer;
    QTimer drainTimer;
    QTimer batchTimer; // sends what the last batch left when no sample follows, and drains
    double lastBatch = -1e300;
    std::vector<QMetaObject::Connection> links;
    bool running = false;
    bool stopping = false;

    QByteArray topic(const char* leaf) const {
        return (settings.prefix + QLatin1Char('/') + gauge + QLatin1Char('/') + QLatin1String(leaf))
            .toUtf8();
    }
    void tell(const QString& text);
    QString prepare();
    void follow();
    void enqueue(MeasurementFields fields);
    void sendSoon();
    void pump();
    void takeAcknowledgements();
    void send(const MessageQueue::Message& m);
    void setAside(const MessageQueue::Message& m, const QString& reason);
    void onConnected();
    void connectionEnded(MqttClient::Loss loss);
    void publishState(bool online);
    void publishParameters();
    void publishProfile();
    void reportDrops();
    void reportRejects();
    void finishStop();
};

void MqttPublisher::Private::tell(const QString& text) {
    if (text == lastProblem) return;
    lastProblem = text;
    emit q.problem(text);
}

// The queue and the client from the settings; the reason when they cannot work.
QString MqttPublisher::Private::prepare() {
    const std::optional<BrokerAddress> broker = parseBrokerUrl(settings.broker);
    if (!broker)
        return QStringLiteral("MQTT broker %1: give mqtt://HOST:PORT or mqtts://HOST:PORT")
            .arg(settings.broker);
    MqttClientOptions o;
    o.host = broker->host;
    o.port = broker->port;
    o.tls = broker->tls;
    o.caFile = settings.caFile;
    o.certFile = settings.certFile;
    o.keyFile = settings.keyFile;
    o.username = settings.username;
    if (!settings.passwordFile.isEmpty()) {
        const PasswordRead read = readPasswordFile(settings.passwordFile);
        if (!read.error.isEmpty()) return read.error;
        o.password = read.password;
    }
    // Unique per instance: a broker drops the older of two clients with one id.
    o.clientId = QStringLiteral("orvan-va-%1-%2")
                     .arg(gauge)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    o.willTopic = stateTopic;
    o.willPayload = offlineMessage();
    o.willQos = settings.qos;
    o.clock = &session.clock();
    const QString dir = settings.queueDir.isEmpty()
                            ? QDir(GetProjectDir()).filePath(QStringLiteral("mqtt-queue/") + gauge)
                            : settings.queueDir;
    rejected.setFileName(QDir(dir).filePath(QStringLiteral("rejected")));
    queue = std::make_unique<MessageQueue>(dir, settings.queueLimit);
    if (const QString problem = queue->open(); !problem.isEmpty()) return problem;
    for (const QString& note : queue->notes())
        emit q.problem(note);
    seq = queue->lastSeq();
    client = std::make_unique<MqttClient>(o);
    return client->start();
}

void MqttPublisher::Private::follow() {
    const auto on = [this](auto signal, auto slot) {
        links.push_back(QObject::connect(&session, signal, &q, slot));
    };
    on(&Session::measurementReceived, [this] {
        if (session.activity() != Activity::Run) return;
        const LiveValues& l = session.live;
        enqueue({0,
                 {},
                 false,
                 l.Mvalue,
                 int32_t(l.umValue),
                 l.Ledge,
                 l.Redge,
                 l.edcnt,
                 toleranceOf(session.parameter, l.Mvalue, l.tol, session.geometry.ccdvirtpixel)});
    });
    on(&Session::recordingStarted, [this](Recording* recording) {
        QObject::connect(recording, &Recording::sampleTaken, &q, [this](const RecordSample& s) {
            enqueue({0,
                     {},
                     true,
                     s.Mvalue,
                     int32_t(s.umValue),
                     s.Ledge,
                     s.Redge,
                     s.edcnt,
                     toleranceOf(session.parameter, s.Mvalue, std::nullopt,
                                 session.geometry.ccdvirtpixel)});
        });
    });
    on(&Session::profileReceived, [this] { publishProfile(); });
    on(&Session::activityChanged, [this] { publishState(true); });
    on(&Session::linkReportChanged, [this] { publishState(true); });
    on(&Session::parametersReceived, [this] { publishParameters(); });
    on(&Session::parametersSent, [this] { publishParameters(); });
}

void MqttPublisher::Private::enqueue(MeasurementFields fields) {
    fields.seq = ++seq;
    fields.time = QDateTime::currentDateTimeUtc();
    const DroppedRange dropped = queue->push(seq, measurementTopic, measurementMessage(fields));
    if (dropped.count > 0) {
        if (unreported.count == 0) unreported.firstSeq = dropped.firstSeq;
        unreported.count += dropped.count;
        unreported.lastSeq = dropped.lastSeq;
    }
    sendSoon();
}

void MqttPublisher::Private::sendSoon() {
    if (session.now() - lastBatch >= kBatchMs / 1000.0) return pump();
    if (!batchTimer.isActive()) batchTimer.start(kBatchMs);
}

void MqttPublisher::Private::pump() {
    batchTimer.stop();
    lastBatch = session.now();
    if (!client || !client->isConnected()) return;
    takeAcknowledgements();
    if (stopping && queue->size() == 0) return finishStop();
    if (stopping) batchTimer.start(kBatchMs); // the drain looks for acknowledgements often
    const MqttClient::Batch batch(*client);
    const qsizetype window = cautious ? 1 : kWindow;
    while (inFlight.size() < window && client->isConnected()) {
        const MessageQueue::Message* m = queue->takeNext();
        if (!m) return;
        // Acknowledged, or set aside, before the connection ended.
        if (m->acknowledged) continue;
        if (m->index == suspect && strikes >= kStrikes) {
            strikes = 0;
            setAside(
                *m,
                QStringLiteral("the broker closed the connection on it %1 times").arg(kStrikes));
            continue;
        }
        send(*m);
    }
}

// Not taken for want of a connection, the message goes again once the
// connection is back (connectionEnded() rewinds the queue).
void MqttPublisher::Private::send(const MessageQueue::Message& m) {
    const PublishResult sent = client->publish(m.topic, m.payload, settings.qos, false);
    if (sent.outcome == PublishOutcome::Refused)
        setAside(m, sent.reason);
    else if (sent.outcome == PublishOutcome::NoConnection)
        return;
    else if (sent.id == 0)
        queue->acknowledge(m.index);
    else
        inFlight.insert(sent.id, m.index);
}

void MqttPublisher::Private::takeAcknowledgements() {
    for (const int id : client->takeAcknowledgements()) {
        const auto found = inFlight.constFind(id);
        if (found == inFlight.cend()) continue;
        queue->acknowledge(*found);
        inFlight.erase(found);
        cautious = false;
    }
}

// A measurement that cannot reach the broker would hold up every one behind
// it: it leaves the queue for the rejected file, in the queue's own line
// layout, and is counted and told (reportRejects()).
void MqttPublisher::Private::setAside(const MessageQueue::Message& m, const QString& reason) {
    const QByteArray line = QByteArray::number(m.seq) + '\t' + m.topic + '\t' + m.payload + '\n';
    if (!rejected.isOpen()) rejected.open(QIODevice::WriteOnly | QIODevice::Append);
    const bool kept = rejected.write(line) == line.size() && rejected.flush();
    rejectsKept = rejectsKept && kept;
    rejectReason = reason;
    if (unreportedRejects.count++ == 0) unreportedRejects.firstSeq = m.seq;
    unreportedRejects.lastSeq = m.seq;
    queue->acknowledge(m.index); // m may go with it
}

// What was read before the end still counts; what was in flight goes again
// on the next connection. A close by the broker with measurements in flight
// counts against the oldest of them.
void MqttPublisher::Private::connectionEnded(MqttClient::Loss loss) {
    takeAcknowledgements();
    if (loss == MqttClient::Loss::Unacknowledged) ++brokerStalls;
    if (loss == MqttClient::Loss::Closed && !inFlight.isEmpty()) {
        const uint64_t oldest = *std::min_element(inFlight.cbegin(), inFlight.cend());
        strikes = oldest == suspect ? strikes + 1 : 1;
        suspect = oldest;
        cautious = true;
    }
    inFlight.clear();
    queue->rewind();
}

void MqttPublisher::Private::onConnected() {
    lastProblem.clear();
    // What was in flight when the last connection ended goes again: the
    // broker may not have it; acknowledgements of the old connection count
    // no more.
    client->takeAcknowledgements();
    inFlight.clear();
    queue->rewind();
    emit q.connectedChanged(true);
    publishState(!stopping);
    if (session.accepted) publishParameters();
    pump();
}

void MqttPublisher::Private::publishState(bool online) {
    if (!client || !client->isConnected()) return;
    StateFields s;
    s.online = online;
    s.activity = activityName(session.activity());
    s.link = linkName(session.report.condition);
    s.linkText = session.report.text;
    s.device = session.report.device;
    s.lastSeq = seq;
    s.dropped = lastDrop;
    s.droppedTotal = droppedTotal;
    s.rejected = lastReject;
    s.rejectedTotal = rejectedTotal;
    s.brokerStalls = brokerStalls;
    s.time = QDateTime::currentDateTimeUtc();
    client->publish(stateTopic, stateMessage(s), settings.qos, true);
}

void MqttPublisher::Private::publishParameters() {
    if (!client || !client->isConnected()) return;
    client->publish(parametersTopic,
                    parametersMessage(QDateTime::currentDateTimeUtc(), session.parameter),
                    settings.qos, true);
}

void MqttPublisher::Private::publishProfile() {
    if (!client || !client->isConnected()) return;
    const double now = session.now();
    if (now - lastProfile < settings.profileInterval) return;
    lastProfile = now;
    client->publish(
        profileTopic,
        profileMessage(QDateTime::currentDateTimeUtc(), session.live, session.video.adcbuf),
        settings.qos, false);
}

// Never silent: a full queue's drops go to the operator and the state topic.
void MqttPublisher::Private::reportDrops() {
    if (unreported.count == 0) return;
    lastDrop = unreported;
    droppedTotal += unreported.count;
    unreported = {};
    emit q.problem(QStringLiteral("the MQTT queue was full: %1 measurement(s) dropped, sequence "
                                  "%2 to %3")
                       .arg(lastDrop.count)
                       .arg(lastDrop.firstSeq)
                       .arg(lastDrop.lastSeq));
    publishState(!stopping);
}

void MqttPublisher::Private::reportRejects() {
    if (unreportedRejects.count == 0) return;
    lastReject = unreportedRejects;
    rejectedTotal += unreportedRejects.count;
    unreportedRejects = {};
    const QString where =
        rejectsKept
            ? QStringLiteral("they are kept in %1").arg(rejected.fileName())
            : QStringLiteral("they are lost: %1 cannot be written").arg(rejected.fileName());
    rejectsKept = true;
    emit q.problem(QStringLiteral("%1 measurement(s) set aside unpublished, sequence %2 to %3 "
                                  "(%4); %5")
                       .arg(lastReject.count)
                       .arg(lastReject.firstSeq)
                       .arg(lastReject.lastSeq)
                       .arg(rejectReason, where));
    publishState(!stopping);
}

void MqttPublisher::Private::finishStop() {
    if (!running) return;
    running = false;
    drainTimer.stop();
    flushTimer.stop();
    batchTimer.stop();
    for (const QMetaObject::Connection& link : links)
        QObject::disconnect(link);
    links.clear();
    reportDrops();
    reportRejects();
    if (client) client->stop();
    queue->flush();
    emit q.connectedChanged(false);
    emit q.stopped();
}

MqttPublisher::MqttPublisher(Session& session, MqttSettings settings, QString portName,
                             QObject* parent)
    : QObject(parent),
      d(std::make_unique<Private>(*this, session, std::move(settings), std::move(portName))) {
    d->gauge = d->settings.gaugeId.isEmpty()
                   ? defaultGaugeId(QSysInfo::machineHostName(), d->portName)
                   : topicLevel(d->settings.gaugeId);
    d->measurementTopic = d->topic("measurement");
    d->profileTopic = d->topic("profile");
    d->stateTopic = d->topic("state");
    d->parametersTopic = d->topic("parameters");
}

MqttPublisher::~MqttPublisher() {
    if (!d->running) return;
    d->publishState(false);
    d->finishStop();
}

bool MqttPublisher::start() {
    if (d->running) return true;
    if (const QString reason = d->prepare(); !reason.isEmpty()) {
        d->client.reset();
        emit problem(reason);
        return false;
    }
    MqttClient* c = d->client.get();
    connect(c, &MqttClient::connected, this, [this] { d->onConnected(); });
    connect(c, &MqttClient::connectionLost, this,
            [this](const QString& text, MqttClient::Loss loss) {
                d->connectionEnded(loss);
                emit connectedChanged(false);
                d->tell(text);
            });
    connect(c, &MqttClient::connectFailed, this, [this](const QString& text) { d->tell(text); });
    d->follow();
    connect(&d->flushTimer, &QTimer::timeout, this, [this] {
        d->pump();
        if (!d->running) return; // the drain ended with it
        if (!d->queue->flush())
            d->tell(QStringLiteral("the MQTT queue cannot be written to disk: measurements wait "
                                   "in memory only"));
        d->reportDrops();
        d->reportRejects();
    });
    d->flushTimer.start(kFlushMs);
    d->batchTimer.setSingleShot(true);
    connect(&d->batchTimer, &QTimer::timeout, this, [this] { d->pump(); });
    d->drainTimer.setSingleShot(true);
    connect(&d->drainTimer, &QTimer::timeout, this, [this] { d->finishStop(); });
    d->running = true;
    return true;
}

void MqttPublisher::stop(double timeout) {
    if (!d->running) {
        QMetaObject::invokeMethod(this, &MqttPublisher::stopped, Qt::QueuedConnection);
        return;
    }
    d->stopping = true;
    d->reportDrops();
    d->reportRejects();
    d->publishState(false);
    d->queue->flush();
    if (d->queue->size() == 0) return d->finishStop();
    d->drainTimer.start(int(timeout * 1000));
    d->pump(); // the last batch goes now
}

QString MqttPublisher::gaugeId() const {
    return d->gauge;
}

bool MqttPublisher::isConnected() const {
    return d->client && d->client->isConnected();
}

qint64 MqttPublisher::backlog() const {
    return d->queue ? d->queue->size() : 0;
}

qint64 MqttPublisher::backlogOnDisk() const {
    return d->queue ? d->queue->onDisk() : 0;
}
