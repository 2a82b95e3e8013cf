// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to an MQTT broker through libmosquitto, for the Qt thread
// that owns it: publish() hands a message over and returns at once; the
// connection's ups and downs come back as signals on that thread, and the
// broker's acknowledgements wait for takeAcknowledgements().
//
// Connecting runs in a network thread of its own: resolving the broker's
// name and its TLS handshake can take seconds. Once the broker has accepted
// the connection, the thread lends it to the Qt thread, which then writes
// and reads the socket itself, in the same wake as the samples it sends;
// when the connection ends, the thread takes it back to connect again.
//
// Each connection starts afresh: what the broker had not acknowledged when
// a connection ended is not sent again by the client; the caller, which
// keeps its messages until they are acknowledged, sends them again itself.
// A broker that keeps the connection open but stops acknowledging (or a
// middlebox that stalls it) is left after two keep-alives.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

struct mosquitto;
class Clock;

struct MqttClientOptions {
    QString host;
    uint16_t port = 1883;
    bool tls = false;
    QString caFile; // empty: the system's certificate authorities
    QString certFile;
    QString keyFile;
    QString username;
    QString password;
    QString clientId;
    // The last will: published by the broker, retained, when the
    // connection ends without a goodbye.
    QByteArray willTopic;
    QByteArray willPayload;
    int willQos = 1;
    int keepalive = 15; // seconds
    // The time of the watch on acknowledgements; null: the system's clock.
    const Clock* clock = nullptr;
};

// What became of a message handed to MqttClient::publish().
enum class PublishOutcome {
    Taken,        // on its way to the broker
    Refused,      // this message cannot be published (a wildcard or a
                  // control character in its topic, bad UTF-8, too large);
                  // the connection stands and takes the next one
    NoConnection, // not taken: there is no connection (connectionLost follows)
};
struct PublishResult {
    PublishOutcome outcome = PublishOutcome::NoConnection;
    // Taken with QoS 1: the message id takeAcknowledgements() names once
    // the broker has it; 0 for QoS 0 (nothing comes back for it).
    int id = 0;
    QString reason; // Refused: why, in libmosquitto's words
};

class MqttClient : public QObject {
    Q_OBJECT
  public:
    explicit MqttClient(MqttClientOptions options, QObject* parent = nullptr);
    ~MqttClient() override;

    // Sets the connection up and starts connecting; the reason when the
    // options cannot work (a certificate or key that cannot be read), else
    // empty. It keeps trying until stop(), a while apart.
    QString start();
    // Hands a message over.
    PublishResult publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retain);
    // While a Batch lives, what publish() hands over is held; when it ends,
    // the messages are written together, in one network packet where they
    // fit. Each packet costs a send here and a receive at the broker (on
    // the loopback, both in this thread), whatever few bytes it carries.
    class Batch {
      public:
        explicit Batch(MqttClient& client) : client_(client) { client_.holding_ = true; }
        ~Batch() {
            client_.holding_ = false;
            client_.writeHeld();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        MqttClient& client_;
    };
    // The ids of the messages the broker has acknowledged since the last
    // call, read from the connection first. They are collected, not
    // signalled: at the sensor's pace a wake of the Qt thread per
    // acknowledgement would cost more than the message, and the publisher
    // looks for them whenever it sends.
    std::vector<int> takeAcknowledgements();
    bool isConnected() const { return connected_; }
    // Says goodbye to the broker (which then drops the last will) and ends
    // the network thread.
    void stop();

    // How a connection that was up ended.
    enum class Loss {
        Closed,         // the broker or the network closed it
        Unacknowledged, // dropped here: nothing acknowledged for two keep-alives
    };

  signals:
    void connected();
    // A connection that was up has ended.
    void connectionLost(const QString& reason, MqttClient::Loss loss);
    // An attempt to connect failed: the broker unreachable, TLS or the
    // credentials refused.
    void connectFailed(const QString& reason);

  private:
    static void onConnect(mosquitto*, void* self, int code);
    static void onDisconnect(mosquitto*, void* self, int code);
    static void onPublish(mosquitto*, void* self, int messageId);
    QString configure();
    QString configureTls();
    void networkLoop();
    bool forgetConnection();
    int serve();
    int lend();
    void takeOver();
    void service();
    void write();
    void writeHeld();
    bool drive(int rc);
    void stopDriving();
    void giveBack(int rc);
    void noteAcknowledgements();
    void watchAcknowledgements();
    void dropUnacknowledging();
    void sayGoodbyeHere();
    QString failureText(int rc, int error) const;
    bool pauseBeforeRetry(int seconds);
    void post(std::function<void()> what);

    MqttClientOptions options_;
    mosquitto* mosq_ = nullptr;
    std::thread thread_;
    std::atomic<bool> leaving_{false};  // stop() has begun: no more reports
    std::atomic<bool> stopping_{false}; // the network thread ends
    std::atomic<bool> live_{false};     // network thread: the broker accepted the connection
    // Network thread: the broker's answer to the last attempt (0 accepted),
    // -1 before it answered.
    std::atomic<int> connack_{-1};
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_: the Qt thread drives the connection (the network
    // thread waits), and why it gave the connection back.
    bool lent_ = false;
    int endedWith_ = 0;
    std::mutex acknowledgementsMutex_;
    std::vector<int> acknowledgements_; // from whichever thread drives the connection
    // The Qt thread's watch on the broker: the QoS 1 messages of this
    // connection it has not acknowledged, how many of acknowledgements_
    // were looked at, and when the broker last acknowledged one (or the
    // first of them went out), on clock_.
    std::unordered_set<int> awaited_;
    size_t noted_ = 0;
    double progressAt_ = 0;
    const Clock* clock_;
    bool connected_ = false; // the Qt thread drives the connection
    bool holding_ = false;   // a Batch gathers messages
    // While the Qt thread drives: the watch for a socket that takes again
    // what it could not take at once, and the keepalive, which also reads
    // what the broker sent while no message goes out.
    std::unique_ptr<QSocketNotifier> writable_;
    QTimer serviceTimer_;
};
