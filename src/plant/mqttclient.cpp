// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqttclient.h"

#include "platform/events.h"
#include "platform/readfile.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/x509.h>

#include <QMetaObject>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
// Waiting in the network loop between two looks at stop().
constexpr int kLoopMs = 250;
constexpr int kLongestRetry = 8; // seconds
// A connection that is neither up nor refused after this is reported.
constexpr auto kSilentBroker = std::chrono::seconds(10);
// Messages in flight and no acknowledgement for this many keep-alives: the
// broker has stopped acknowledging. libmosquitto's own keep-alive does not
// see it: a broker that answers pings passes it, and so does one that
// announced a large packet and stalls (the clock restarts while its bytes
// are due).
constexpr int kUnacknowledgedKeepalives = 2;
// A bundle of all the authorities a system trusts is a few hundred kB.
constexpr qint64 kLongestCertificateFile = 16 * 1024 * 1024;

QByteArray bytes(const QString& text) {
    return text.toUtf8();
}
const char* orNull(const QByteArray& text) {
    return text.isEmpty() ? nullptr : text.constData();
}

// Why a certificate or key file cannot be used; empty when it can (or when
// none is named). Looked at without waiting: a FIFO would hold up start().
QString unreadableFile(const QString& file) {
    if (file.isEmpty()) return {};
    QByteArray text;
    switch (readRegularFile(file, kLongestCertificateFile, text)) {
    case 0:
        return {};
    case ReadErrNotFile:
        return QStringLiteral("TLS: %1 is not a regular file").arg(file);
    case ReadErrTooLarge:
        return QStringLiteral("TLS: %1 is too large for a certificate file").arg(file);
    default:
        return QStringLiteral("TLS: %1 cannot be read").arg(file);
    }
}
} // namespace

MqttClient::MqttClient(MqttClientOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      clock_(options_.clock ? options_.clock : &systemClock()) {
    static const int initialised = mosquitto_lib_init();
    Q_UNUSED(initialised);
    connect(&serviceTimer_, &QTimer::timeout, this, [this] { service(); });
}

MqttClient::~MqttClient() {
    stop();
    if (mosq_) mosquitto_destroy(mosq_);
}

QString MqttClient::start() {
    mosq_ = mosquitto_new(options_.clientId.toUtf8().constData(), true, this);
    if (!mosq_) return QStringLiteral("the MQTT client cannot be made");
    if (const QString problem = configure(); !problem.isEmpty()) return problem;
    // The network thread. libmosquitto's connect resolves the broker's name
    // and its TLS handshake waits for the broker, and either can take
    // seconds; the session's thread serves the sensor line and must never
    // wait for them. So connecting and reconnecting run here; the socket's
    // traffic runs in whichever thread holds the connection (lend()).
    thread_ = std::thread([this] { networkLoop(); });
    return {};
}

QString MqttClient::configure() {
    // Two threads use the client: libmosquitto then locks its state, and
    // publishing only queues a message until the driving thread writes.
    mosquitto_threaded_set(mosq_, true);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // The caller keeps its own window of messages in flight.
    mosquitto_max_inflight_messages_set(mosq_, 0);
    mosquitto_connect_callback_set(mosq_, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttClient::onDisconnect);
    mosquitto_publish_callback_set(mosq_, &MqttClient::onPublish);
    const MqttClientOptions& o = options_;
    if (!o.willTopic.isEmpty())
        mosquitto_will_set(mosq_, o.willTopic.constData(), int(o.willPayload.size()),
                           o.willPayload.constData(), o.willQos, true);
    if (!o.username.isEmpty())
        mosquitto_username_pw_set(mosq_, bytes(o.username).constData(), orNull(bytes(o.password)));
    if (!o.tls) return {};
    return configureTls();
}

// Without a certificate authority file the broker's certificate is checked
// against the system's authorities (OpenSSL's default file and folder, or
// those SSL_CERT_FILE and SSL_CERT_DIR name). libmosquitto's tls_set takes
// no client certificate without a file or a folder of authorities: then it
// is given OpenSSL's default folder, which the system's authorities include
// anyway. The broker's host name is checked either way.
QString MqttClient::configureTls() {
    const MqttClientOptions& o = options_;
    for (const QString& file : {o.caFile, o.certFile, o.keyFile})
        if (const QString problem = unreadableFile(file); !problem.isEmpty()) return problem;
    if (o.caFile.isEmpty()) mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (o.caFile.isEmpty() && o.certFile.isEmpty()) return {};
    const int rc = mosquitto_tls_set(mosq_, orNull(bytes(o.caFile)),
                                     o.caFile.isEmpty() ? X509_get_default_cert_dir() : nullptr,
                                     orNull(bytes(o.certFile)), orNull(bytes(o.keyFile)), nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        return QStringLiteral("TLS: the certificate files cannot be used (%1)")
            .arg(QString::fromUtf8(mosquitto_strerror(rc)));
    return {};
}

void MqttClient::post(std::function<void()> what) {
    QMetaObject::invokeMethod(this, std::move(what), Qt::QueuedConnection);
}

void MqttClient::onConnect(mosquitto*, void* self, int code) {
    auto* client = static_cast<MqttClient*>(self);
    client->connack_ = code;
    if (code == 0) client->live_ = true;
}

void MqttClient::onDisconnect(mosquitto*, void* self, int) {
    auto* client = static_cast<MqttClient*>(self);
    {
        // Under the lock, so that a stop() waiting for the goodbye hears it.
        std::lock_guard lock(client->mutex_);
        if (!client->live_.exchange(false)) return;
    }
    client->wake_.notify_all();
    client->post([client] {
        if (!client->leaving_)
            emit client->connectionLost(QStringLiteral("the connection to the MQTT broker at %1:%2 "
                                                       "was lost; measurements are kept until it "
                                                       "returns")
                                            .arg(client->options_.host)
                                            .arg(client->options_.port),
                                        Loss::Closed);
    });
}

void MqttClient::onPublish(mosquitto*, void* self, int messageId) {
    auto* client = static_cast<MqttClient*>(self);
    std::lock_guard lock(client->acknowledgementsMutex_);
    client->acknowledgements_.push_back(messageId);
}

void MqttClient::networkLoop() {
    int delay = 1;
    bool fresh = true; // the client holds nothing of an earlier connection
    while (!stopping_) {
        connack_ = -1;
        errno = 0;
        int rc = fresh ? mosquitto_connect_async(mosq_, bytes(options_.host).constData(),
                                                 options_.port, options_.keepalive)
                       : mosquitto_reconnect_async(mosq_);
        int error = errno;
        fresh = false;
        if (rc == MOSQ_ERR_SUCCESS) {
            rc = serve();
            error = errno;
        }
        if (leaving_) break;
        if (connack_ == 0) {
            delay = 1; // was up (its loss is reported): try again soon
            if (!forgetConnection()) break;
            fresh = true;
        } else {
            post([this, text = failureText(rc, error)] { emit connectFailed(text); });
        }
        if (!pauseBeforeRetry(delay)) break;
        delay = std::min(delay * 2, kLongestRetry);
    }
}

// Runs the connection until it ends or stop() is asked for.
int MqttClient::serve() {
    const auto begun = std::chrono::steady_clock::now();
    bool reported = false;
    int rc = MOSQ_ERR_SUCCESS;
    while (!stopping_ && (rc = mosquitto_loop(mosq_, kLoopMs, 1)) == MOSQ_ERR_SUCCESS) {
        if (live_) return lend();
        if (reported || std::chrono::steady_clock::now() - begun < kSilentBroker) continue;
        reported = true;
        post([this] {
            emit connectFailed(QStringLiteral("the MQTT broker at %1:%2 does not answer")
                                   .arg(options_.host)
                                   .arg(options_.port));
        });
    }
    return rc;
}

// libmosquitto sends the messages still in flight again, by itself, on the
// next connection; a message the broker closes the connection on would then
// end every connection. The caller sends again what was not acknowledged,
// so the client is set up anew and holds nothing of the connection that
// ended (its socket is closed here too). False once stop() has begun.
bool MqttClient::forgetConnection() {
    QString problem;
    {
        std::lock_guard lock(mutex_);
        if (leaving_) return false;
        mosquitto_reinitialise(mosq_, options_.clientId.toUtf8().constData(), true, this);
        problem = configure();
    }
    if (!problem.isEmpty()) post([this, problem] { emit connectFailed(problem); });
    return true;
}

QString MqttClient::failureText(int rc, int error) const {
    const QString broker =
        QStringLiteral("the MQTT broker at %1:%2").arg(options_.host).arg(options_.port);
    if (connack_ == CONNACK_REFUSED_BAD_USERNAME_PASSWORD ||
        connack_ == CONNACK_REFUSED_NOT_AUTHORIZED)
        return QStringLiteral("%1 refused the user name or password (%2)")
            .arg(broker, QString::fromUtf8(mosquitto_connack_string(connack_)));
    if (connack_ > 0)
        return QStringLiteral("%1 refused the connection (%2)")
            .arg(broker, QString::fromUtf8(mosquitto_connack_string(connack_)));
    if (rc == MOSQ_ERR_EAI)
        return QStringLiteral("the MQTT broker's host name %1 is not known").arg(options_.host);
    if (rc == MOSQ_ERR_TLS)
        return QStringLiteral("TLS with %1 failed: its certificate is not trusted, or it refused "
                              "this client's")
            .arg(broker);
    if (rc == MOSQ_ERR_ERRNO && error != 0)
        return QStringLiteral("%1 cannot be reached: %2")
            .arg(broker, QString::fromLocal8Bit(std::strerror(error)));
    return QStringLiteral("%1 cannot be reached: %2")
        .arg(broker, QString::fromUtf8(mosquitto_strerror(rc)));
}

bool MqttClient::pauseBeforeRetry(int seconds) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::seconds(seconds),
                           [this] { return stopping_.load(); });
}

// The broker accepted the connection: the Qt thread drives it from here,
// and this thread waits until it is given back (its reason) or stop().
int MqttClient::lend() {
    std::unique_lock lock(mutex_);
    if (leaving_) return MOSQ_ERR_SUCCESS;
    lent_ = true;
    endedWith_ = MOSQ_ERR_SUCCESS;
    post([this] { takeOver(); });
    wake_.wait(lock, [this] { return !lent_ || stopping_; });
    return endedWith_;
}

void MqttClient::takeOver() {
    if (leaving_) return;
    writable_ = std::make_unique<QSocketNotifier>(mosquitto_socket(mosq_), QSocketNotifier::Write);
    writable_->setEnabled(false);
    connect(writable_.get(), &QSocketNotifier::activated, this, [this] { write(); });
    {
        // Acknowledgements of an earlier connection name its messages only.
        std::lock_guard lock(acknowledgementsMutex_);
        noted_ = acknowledgements_.size();
    }
    awaited_.clear();
    connected_ = true;
    serviceTimer_.start(kLoopMs);
    emit connected();
}

// What the broker sent (acknowledgements, the keepalive's answer, the end of
// the connection), the keepalive, and what is still to be written.
void MqttClient::service() {
    if (!drive(mosquitto_loop_read(mosq_, 1)) || !drive(mosquitto_loop_misc(mosq_))) return;
    write();
    if (connected_) watchAcknowledgements();
}

// Qt thread: the messages the broker acknowledged since the last look are
// no longer awaited.
void MqttClient::noteAcknowledgements() {
    std::lock_guard lock(acknowledgementsMutex_);
    for (; noted_ < acknowledgements_.size(); ++noted_)
        if (awaited_.erase(acknowledgements_[noted_]) > 0) progressAt_ = clock_->now();
}

void MqttClient::watchAcknowledgements() {
    noteAcknowledgements();
    const double limit = double(kUnacknowledgedKeepalives) * options_.keepalive;
    if (!awaited_.empty() && clock_->now() - progressAt_ >= limit) dropUnacknowledging();
}

// The connection is given up here, reported as lost, and made again by the
// network thread (which closes the socket).
void MqttClient::dropUnacknowledging() {
    {
        std::lock_guard lock(mutex_);
        live_ = false; // a disconnect libmosquitto reports later is not told again
    }
    const QString text = QStringLiteral("broker stopped acknowledging: the MQTT broker at %1:%2 "
                                        "acknowledged nothing for %3 s; connecting again")
                             .arg(options_.host)
                             .arg(options_.port)
                             .arg(kUnacknowledgedKeepalives * options_.keepalive);
    giveBack(MOSQ_ERR_KEEPALIVE);
    emit connectionLost(text, Loss::Unacknowledged);
}

void MqttClient::write() {
    if (!drive(mosquitto_loop_write(mosq_, 1))) return;
    // The rest waits until the socket takes more.
    writable_->setEnabled(mosquitto_want_write(mosq_));
}

// Corked, the socket sends nothing until it is uncorked, and then all it
// was given in as few packets as it fits.
void MqttClient::writeHeld() {
    if (!connected_ || !mosquitto_want_write(mosq_)) return;
    const int socket = mosquitto_socket(mosq_);
    const auto cork = [socket](int on) {
        ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    };
    cork(1);
    write();
    // A connection that ended is the network thread's again, with its socket.
    if (connected_) cork(0);
}

// False, with the connection given back to the network thread, when rc or a
// disconnect ended it.
bool MqttClient::drive(int rc) {
    if (rc == MOSQ_ERR_SUCCESS && live_) return true;
    giveBack(rc);
    return false;
}

// The Qt thread stops watching the socket and keeping the connection alive.
void MqttClient::stopDriving() {
    serviceTimer_.stop();
    writable_.reset();
}

void MqttClient::giveBack(int rc) {
    stopDriving();
    connected_ = false;
    {
        std::lock_guard lock(mutex_);
        lent_ = false;
        endedWith_ = rc;
    }
    wake_.notify_all();
}

PublishResult MqttClient::publish(const QByteArray& topic, const QByteArray& payload, int qos,
                                  bool retain) {
    if (!connected_) return {};
    int id = 0;
    const int rc = mosquitto_publish(mosq_, &id, topic.constData(), int(payload.size()),
                                     payload.constData(), qos, retain);
    // A connection that stands and a message it will not take: the fault is
    // the message's (its topic, its UTF-8, its size), not the connection's.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN && rc != MOSQ_ERR_CONN_LOST)
        return {PublishOutcome::Refused, 0, QString::fromUtf8(mosquitto_strerror(rc))};
    if (rc != MOSQ_ERR_SUCCESS) return {};
    if (qos > 0) {
        if (awaited_.empty()) progressAt_ = clock_->now();
        awaited_.insert(id);
    }
    if (!holding_) write();
    if (!connected_) return {};
    return {PublishOutcome::Taken, qos == 0 ? 0 : id, {}};
}

std::vector<int> MqttClient::takeAcknowledgements() {
    if (connected_) {
        drive(mosquitto_loop_read(mosq_, 1));
        noteAcknowledgements();
    }
    std::vector<int> ids;
    std::lock_guard lock(acknowledgementsMutex_);
    ids.swap(acknowledgements_);
    noted_ = 0;
    return ids;
}

// The goodbye written by the Qt thread while it drives: the socket is
// nonblocking, so what it does not take at once waits for it, at most 2 s.
void MqttClient::sayGoodbyeHere() {
    mosquitto_disconnect(mosq_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Written in full, libmosquitto closes the connection: live_ goes false.
    while (mosquitto_loop_write(mosq_, 1) == MOSQ_ERR_SUCCESS && live_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd socket{mosquitto_socket(mosq_), POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&socket, 1, int(left.count())) <= 0) return;
    }
}

void MqttClient::stop() {
    if (!thread_.joinable()) return;
    // A goodbye first: the broker then drops the last will. Whichever
    // thread drives the connection writes it.
    bool here = false;
    {
        std::lock_guard lock(mutex_);
        leaving_ = true;
        here = lent_;
    }
    if (here) {
        stopDriving();
        sayGoodbyeHere();
    } else {
        mosquitto_disconnect(mosq_);
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(2), [this] { return !live_.load(); });
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    connected_ = false;
}
