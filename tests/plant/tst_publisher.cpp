// SPDX-License-Identifier: GPL-3.0-or-later
// The publisher on a session with the simulated sensor, against a real
// mosquitto broker started by each test: every sample of a RUN and of a
// recording reaches a subscriber, in order and equal to what the session
// decoded, also across a broker restart; a broker that cannot be reached,
// TLS or credentials refused are told in words while measuring goes on; a
// measurement the broker cannot take is set aside and the rest go on; a
// broker that stops acknowledging is left and connected to again; and
// orvan-va-cli publish run as a program.
#include "broker.h"

#include "link/recording.h"
#include "link/session.h"
#include "plant/messagequeue.h"
#include "plant/publisher.h"
#include "platform/appdir.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "sensorsim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <sys/stat.h>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <set>

namespace {
struct Sample {
    int valuePx, valueUm, leftPx, rightPx, edges;
    bool recording;
    bool operator==(const Sample&) const = default;
};

QJsonObject json(const QByteArray& payload) {
    return QJsonDocument::fromJson(payload).object();
}

Sample sampleOf(const QJsonObject& m) {
    return {m["value_px"].toInt(), m["value_um"].toInt(), m["left_px"].toInt(),
            m["right_px"].toInt(), m["edges"].toInt(),    m["source"].toString() == "recording"};
}

// The measurements received, each seq once, in seq order; false when a
// seq is missing between 1 and the last.
bool gapFree(const QList<QByteArray>& payloads, std::vector<Sample>* samples) {
    std::map<qint64, Sample> bySeq;
    for (const QByteArray& p : payloads) {
        const QJsonObject m = json(p);
        bySeq.emplace(m["seq"].toInteger(), sampleOf(m));
    }
    samples->clear();
    qint64 expected = 1;
    for (const auto& [seq, sample] : bySeq) {
        if (seq != expected++) return false;
        samples->push_back(sample);
    }
    return true;
}

// Time that runs thirty times faster than the system's: two keep-alives of
// the broker connection (30 s) pass in one second.
class FastClock : public Clock {
  public:
    static constexpr double kFactor = 30;
    double now() const override { return Timer() * kFactor; }
    bool sleepUntil(const std::function<bool()>& done, double deadline) const override {
        return ::sleepUntil(done, deadline / kFactor);
    }
    int milliseconds(double seconds) const override {
        return Clock::milliseconds(seconds / kFactor);
    }
};
} // namespace

class TstPublisher : public QObject {
    Q_OBJECT
    FastClock fastClock;
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;
    std::unique_ptr<Session> session;

    void connectSession() {
        session = std::make_unique<Session>();
        QCOMPARE(session->InitRS232(1, 1), 0);
        QCOMPARE(session->InitRS232DataExchange(), 1);
    }

    MqttSettings settingsFor(const QString& broker, const QString& gauge) const {
        MqttSettings s;
        s.enabled = true;
        s.broker = broker;
        s.prefix = QStringLiteral("plant");
        s.gaugeId = gauge;
        s.queueDir = dir.filePath(QStringLiteral("queue-") + gauge);
        return s;
    }
    static QString local(const Broker& broker, const char* scheme = "mqtt") {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(broker.port);
    }

    // Takes a RUN's first n measurements as the session decoded them.
    bool run(int n, std::vector<Sample>& taken) {
        QObject watcher;
        connect(session.get(), &Session::measurementReceived, &watcher, [&] {
            if (session->activity() != Activity::Run || int(taken.size()) >= n) return;
            const LiveValues& l = session->live;
            taken.push_back({l.Mvalue, int(int32_t(l.umValue)), l.Ledge, l.Redge, l.edcnt, false});
            if (int(taken.size()) == n) session->requestStop();
        });
        session->PushRUN();
        return QTest::qWaitFor([this] { return session->activity() == Activity::Idle; }, 60000);
    }

    // A recording of mode 0 until stopAt() says stop; its samples.
    bool record(std::vector<Sample>& taken, const std::function<bool(int)>& stopAt) {
        RecordingPlan plan;
        plan.increment = 0.01;
        plan.samples = 60000;
        Recording recording(*session, plan);
        connect(&recording, &Recording::sampleTaken, this, [&](const RecordSample& s) {
            taken.push_back({s.Mvalue, int(int32_t(s.umValue)), s.Ledge, s.Redge, s.edcnt, true});
        });
        recording.start();
        const bool stopped = QTest::qWaitFor([&] { return stopAt(int(taken.size())); }, 120000);
        session->requestStop();
        session->WriteDummyFrame();
        return QTest::qWaitFor([&] { return recording.ended(); }, 30000) && stopped;
    }

    // Subscribes to everything under topic (PREFIX/GAUGE) and waits until the
    // subscription stands: a retained message of its own comes back.
    void subscribe(Subscriber& subscriber, const Broker& broker, const QString& topic) {
        subscriber.start(broker.port, topic + QStringLiteral("/#"));
        QVERIFY(runTool(QStandardPaths::findExecutable("mosquitto_pub"),
                        {"-h", "127.0.0.1", "-p", QString::number(broker.port), "-r", "-t",
                         topic + QStringLiteral("/ready"), "-m", "1"},
                        dir.path()));
        QTRY_VERIFY_WITH_TIMEOUT(!subscriber.payloads("ready").isEmpty(), 30000);
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error) && sim->bind(dir.path(), 1, &error), qPrintable(error));
    }
    void cleanup() {
        session.reset();
        CloseCom(1);
        sim.reset();
    }

    // Every sample of a RUN, then of a recording, arrives once, in order,
    // numbered from 1 and equal to what the session decoded; the state and
    // both parameter sets are there, retained, for a late subscriber.
    void everySampleArrivesInOrder() {
        connectSession();
        Broker broker;
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/g1"));
        MqttPublisher publisher(*session, settingsFor(local(broker), "g1"), "com1");
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(publisher.isConnected(), 30000);
        session->parameter.para0[UpperTolerance] = 123;
        QCOMPARE(session->sendBothSets(RAM), CommandResult::Accepted);
        std::vector<Sample> sent;
        QVERIFY(run(40, sent));
        QVERIFY(record(sent, [](int n) { return n >= 40 + 30; }));
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.payloads("measurement").size(), qsizetype(sent.size()),
                                  60000);
        const QList<QByteArray> got = subscriber.payloads("measurement");
        for (int i = 0; i < got.size(); ++i) {
            const QJsonObject m = json(got[i]);
            QCOMPARE(m["seq"].toInteger(), i + 1);
            QCOMPARE(sampleOf(m), sent[size_t(i)]);
            QCOMPARE(m["schema"].toInt(), 1);
            QVERIFY(QDateTime::fromString(m["time"].toString(), Qt::ISODateWithMs).isValid());
            QVERIFY(m["time"].toString().endsWith('Z'));
            if (i < 40) QVERIFY(m["tolerance"] == "in" || m["tolerance"] == "out");
        }
        Subscriber late;
        late.start(broker.port, QStringLiteral("plant/g1/+"), QStringLiteral("va-test-late"));
        QTRY_VERIFY_WITH_TIMEOUT(!late.payloads("parameters").isEmpty(), 30000);
        const QJsonObject para0 = json(late.payloads("parameters").last())["para0"].toObject();
        QCOMPARE(para0["Upper-Tolerance"].toInt(), 123);
        QTRY_VERIFY_WITH_TIMEOUT(!late.payloads("state").isEmpty(), 30000);
        QCOMPARE(json(late.payloads("state").last())["online"], true);
        QCOMPARE(json(late.payloads("state").last())["link"], "connected");
    }

    // VIDEO publishes its profile, at most one per profile interval.
    void profilesAreRateLimited() {
        connectSession();
        Broker broker;
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/g5"));
        MqttSettings s = settingsFor(local(broker), "g5");
        s.profileInterval = 3600;
        MqttPublisher publisher(*session, s, "com1");
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(publisher.isConnected(), 30000);
        std::vector<std::array<uint16_t, 256>> profiles;
        connect(session.get(), &Session::profileReceived, &publisher, [&] {
            profiles.push_back(session->video.adcbuf);
            if (profiles.size() == 3) session->requestStop();
        });
        session->PushVIDEO();
        QTRY_VERIFY_WITH_TIMEOUT(session->activity() == Activity::Idle, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.payloads("profile").size(), qsizetype(1), 30000);
        QVERIFY(profiles.size() >= 3);
        const QJsonArray values = json(subscriber.payloads("profile").first())["profile"].toArray();
        QCOMPARE(values.size(), qsizetype(256));
        for (int i = 0; i < 256; ++i)
            QCOMPARE(values[i].toInt(), int(profiles.front()[size_t(i)]));
        QTest::qWait(200); // a second profile would have come with the first
        QCOMPARE(subscriber.payloads("profile").size(), qsizetype(1));
    }

    // The broker stopped for 10 s in the middle of a recording and started
    // again: every sample arrives, the sequence gap-free once duplicates are
    // set aside.
    void brokerOutageLosesNothing() {
        connectSession();
        Broker broker;
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/g2"));
        MqttPublisher publisher(*session, settingsFor(local(broker), "g2"), "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(publisher.isConnected(), 30000);
        std::vector<Sample> sent;
        bool restarted = false;
        int atRestart = 0;
        QVERIFY(record(sent, [&](int n) {
            if (!restarted && n >= 100) {
                broker.stop();
                QTest::qWait(10000);
                restarted = broker.restart();
                atRestart = int(sent.size());
            }
            return restarted && n >= atRestart + 100;
        }));
        QVERIFY(restarted);
        QVERIFY(!problems.isEmpty());
        std::vector<Sample> got;
        QTRY_VERIFY_WITH_TIMEOUT(
            gapFree(subscriber.payloads("measurement"), &got) && got.size() == sent.size(), 90000);
        QVERIFY(got == sent);
    }

    // What goes wrong with the broker is told in words, and measuring goes
    // on: the samples wait in the queue.
    void brokerProblemsAreTold_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("nothing listening") << "closed"
                                           << "cannot be reached";
        QTest::newRow("unknown host") << "unknown"
                                      << "is not known";
        QTest::newRow("untrusted certificate") << "tls"
                                               << "TLS with the MQTT broker";
        QTest::newRow("wrong password") << "password"
                                        << "refused the user name or password";
    }
    void brokerProblemsAreTold() {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        connectSession();
        Broker broker;
        MqttSettings s = settingsFor(local(broker), QStringLiteral("g3-") + kind);
        if (kind == "closed") {
            s.broker = QStringLiteral("mqtt://127.0.0.1:%1").arg(freeLoopbackPort());
        } else if (kind == "unknown") {
            s.broker = QStringLiteral("mqtt://no-such-broker.invalid:1883");
        } else if (kind == "tls") {
            QVERIFY(broker.startTls() && broker.makeAuthority("other"));
            s.broker = local(broker, "mqtts");
            s.caFile = broker.path("other.crt");
        } else {
            QVERIFY(broker.makePasswordFile("gauge", "right"));
            QVERIFY(broker.start(QStringLiteral("allow_anonymous false\npassword_file %1")
                                     .arg(broker.path("passwords"))));
            s.broker = local(broker);
            s.username = QStringLiteral("gauge");
            s.passwordFile = dir.filePath(QStringLiteral("wrong-password"));
            QFile file(s.passwordFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("wrong\n");
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        MqttPublisher publisher(*session, s, "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(!problems.isEmpty(), 60000);
        QVERIFY2(problems.first().first().toString().contains(told),
                 qPrintable(problems.first().first().toString()));
        std::vector<Sample> taken;
        QVERIFY(run(20, taken));
        QCOMPARE(taken.size(), size_t(20));
        QVERIFY(!publisher.isConnected());
        QCOMPARE(publisher.backlog(), qint64(20));
    }

    // What a publisher queued while the broker was away is sent by the next
    // one on the same queue, and the sequence carries on from it.
    void queueOutlivesThePublisher() {
        connectSession();
        Broker broker;
        broker.port = freeLoopbackPort();
        const MqttSettings s = settingsFor(local(broker), "g8");
        std::vector<Sample> sent;
        {
            MqttPublisher first(*session, s, "com1");
            QVERIFY(first.start());
            QVERIFY(run(20, sent));
            QCOMPARE(first.backlog(), qint64(20));
        }
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/g8"));
        MqttPublisher second(*session, s, "com1");
        QVERIFY(second.start());
        std::vector<Sample> more;
        QVERIFY(run(10, more));
        sent.insert(sent.end(), more.begin(), more.end());
        std::vector<Sample> got;
        QTRY_VERIFY_WITH_TIMEOUT(
            gapFree(subscriber.payloads("measurement"), &got) && got.size() == sent.size(), 60000);
        QVERIFY(got == sent);
    }

    // TLS with the broker's authority and a client certificate the broker
    // requires: connected, and the samples arrive.
    void trustedTlsWithClientCertificate() {
        connectSession();
        Broker broker;
        QVERIFY(broker.startTls(QStringLiteral("require_certificate true")));
        QVERIFY(broker.makeCertificate("client", "ca"));
        MqttSettings s = settingsFor(local(broker, "mqtts"), "g7");
        s.caFile = broker.path("ca.crt");
        s.certFile = broker.path("client.crt");
        s.keyFile = broker.path("client.key");
        MqttPublisher publisher(*session, s, "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(publisher.isConnected(), 30000);
        std::vector<Sample> taken;
        QVERIFY(run(20, taken));
        QTRY_COMPARE_WITH_TIMEOUT(publisher.backlog(), qint64(0), 30000);
        QVERIFY(problems.isEmpty());
    }

    // A full queue drops its oldest, and says which: to the operator, and
    // in the state topic once the broker is back; the rest arrive.
    void fullQueueDropsAreTold() {
        connectSession();
        Broker broker;
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/g6"));
        broker.stop();
        MqttSettings s = settingsFor(local(broker), "g6");
        s.queueLimit = 5;
        MqttPublisher publisher(*session, s, "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QVERIFY(publisher.start());
        std::vector<Sample> taken;
        QVERIFY(run(20, taken));
        // The drops so far, told in one or more reports, oldest first.
        const auto told = [&problems] {
            QString ranges;
            for (const QList<QVariant>& p : problems) {
                const QString text = p.first().toString();
                if (text.contains("dropped")) ranges += text.section("sequence ", 1) + ';';
            }
            return ranges;
        };
        QTRY_VERIFY_WITH_TIMEOUT(told().endsWith("to 15;"), 30000);
        QVERIFY2(told().startsWith("1 to"), qPrintable(told()));
        QVERIFY(broker.restart());
        QTRY_COMPARE_WITH_TIMEOUT(publisher.backlog(), qint64(0), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!subscriber.payloads("state").isEmpty(), 60000);
        const QJsonObject state = json(subscriber.payloads("state").last());
        QCOMPARE(state["dropped_total"].toInt(), 15);
        QCOMPARE(state["dropped"].toObject()["last_seq"].toInt(), 15);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.payloads("measurement").size(), qsizetype(5), 30000);
        QCOMPARE(json(subscriber.payloads("measurement").first())["seq"].toInt(), 16);
    }

    // A measurement the broker cannot take, between two it can, waiting in
    // the queue: refused by the client library, or closed on by the broker
    // (too large for it). It is set aside into the rejected file, counted,
    // told and named in the state, and the one behind it arrives. A line the
    // queue itself reads as damaged (a wildcard, broken UTF-8) never reaches
    // the broker: it is passed over when the queue is read, and told.
    void unpublishableMeasurementIsSetAside_data() {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("brokerSettings");
        // Lines the queue reads as damaged never reach the broker: they are
        // passed over when the queue is read, and told.
        QTest::addColumn<bool>("damagedOnDisk");
        const QByteArray small = "{\"seq\":2}";
        const QString anyone = QStringLiteral("allow_anonymous true");
        QTest::newRow("wildcard in the topic")
            << QByteArray("plant/r/+") << small << anyone << true;
        QTest::newRow("control character in the topic")
            << QByteArray("plant/r/\x01measurement") << small << anyone << false;
        QTest::newRow("damaged UTF-8 in the topic")
            << QByteArray("plant/r/\xc3(measurement") << small << anyone << true;
        QTest::newRow("larger than the broker takes")
            << QByteArray("plant/r/measurement")
            << "{\"seq\":2,\"pad\":\"" + QByteArray(3000, 'x') + "\"}"
            << anyone + QStringLiteral("\nmax_packet_size 1000") << false;
    }
    void unpublishableMeasurementIsSetAside() {
        QFETCH(QByteArray, topic);
        QFETCH(QByteArray, payload);
        QFETCH(QString, brokerSettings);
        QFETCH(bool, damagedOnDisk);
        session = std::make_unique<Session>();
        Broker broker;
        QVERIFY(broker.start(brokerSettings));
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/r"));
        QTemporaryDir queueDir; // the queue and its rejected file, of this row alone
        MqttSettings s = settingsFor(local(broker), "r");
        s.queueDir = queueDir.path();
        {
            MessageQueue queue(s.queueDir, 1000);
            QVERIFY(queue.open().isEmpty());
            queue.push(1, "plant/r/measurement", "{\"seq\":1}");
            queue.push(2, topic, payload);
            queue.push(3, "plant/r/measurement", "{\"seq\":3}");
            QVERIFY(queue.flush());
        }
        MqttPublisher publisher(*session, s, "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QVERIFY(publisher.start());
        const auto arrived = [&subscriber] {
            std::set<qint64> seqs;
            for (const QByteArray& p : subscriber.payloads("measurement"))
                seqs.insert(json(p)["seq"].toInteger());
            return seqs;
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived().count(3) == 1, 30000);
        QCOMPARE(arrived(), (std::set<qint64>{1, 3}));
        QTRY_COMPARE_WITH_TIMEOUT(publisher.backlog(), qint64(0), 30000);
        const auto told = [&problems](const char* text) {
            for (const QList<QVariant>& p : problems)
                if (p.first().toString().contains(QLatin1String(text))) return true;
            return false;
        };
        if (damagedOnDisk) {
            QVERIFY(told("1 damaged line(s) among the messages not yet sent are passed over"));
            QVERIFY(!QFile::exists(QDir(s.queueDir).filePath("rejected")));
            return;
        }
        QFile rejected(QDir(s.queueDir).filePath("rejected"));
        QVERIFY(rejected.open(QIODevice::ReadOnly));
        QCOMPARE(rejected.readAll(), "2\t" + topic + '\t' + payload + '\n');
        QTRY_VERIFY_WITH_TIMEOUT(told("set aside unpublished, sequence 2 to 2"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            json(subscriber.payloads("state").value(subscriber.payloads("state").size() - 1))
                    .value("rejected_total") == 1,
            30000);
        const QJsonObject state = json(subscriber.payloads("state").last());
        QCOMPARE(state["rejected"].toObject()["first_seq"].toInt(), 2);
        QCOMPARE(state["dropped_total"].toInt(), 0);
    }

    // A broker that takes the connection and then acknowledges nothing,
    // whether it answers the keep-alive or stalls in a huge packet, is left
    // after two keep-alives (on the session's clock) and connected to
    // again; the drop is told and counted in the state.
    void unacknowledgingBrokerIsLeft_data() {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("pings answered, nothing acknowledged") << false;
        QTest::newRow("a 256 MB packet begun and stalled") << true;
    }
    void unacknowledgingBrokerIsLeft() {
        QFETCH(bool, stalled);
        session = std::make_unique<Session>(&fastClock);
        SilentBroker broker(stalled);
        MqttPublisher publisher(
            *session, settingsFor(QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port()), "s"),
            "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QSignalSpy connectedChanges(&publisher, &MqttPublisher::connectedChanged);
        QVERIFY(publisher.start());
        QTRY_VERIFY_WITH_TIMEOUT(broker.connections >= 2, 20000);
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems.first().first().toString().contains("broker stopped acknowledging"),
                 qPrintable(problems.first().first().toString()));
        QVERIFY(connectedChanges.size() >= 2);
        QCOMPARE(connectedChanges.at(1).first().toBool(), false);
        // The state on the new connection counts the drop.
        const auto stalls = [&broker] {
            qint64 most = 0;
            for (const auto& [topic, payload] : broker.published)
                if (topic == "plant/s/state")
                    most = std::max(most, json(payload)["broker_stalls"].toInteger());
            return most;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stalls() >= 1, 20000);
    }

    // A password file that others may read or write is refused before any
    // connection, with a word on how to fix it.
    void passwordFileMustBePrivate_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
    }
    void passwordFileMustBePrivate() {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        session = std::make_unique<Session>();
        MqttSettings s =
            settingsFor(QStringLiteral("mqtt://127.0.0.1:%1").arg(freeLoopbackPort()), "g4");
        s.username = QStringLiteral("gauge");
        s.passwordFile = dir.filePath(QStringLiteral("password"));
        QFile file(s.passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret\n");
        file.close();
        QVERIFY(::chmod(QFile::encodeName(s.passwordFile).constData(), mode_t(mode)) == 0);
        MqttPublisher publisher(*session, s, "com1");
        QSignalSpy problems(&publisher, &MqttPublisher::problem);
        QCOMPARE(publisher.start(), accepted);
        if (!accepted) QVERIFY(problems.first().first().toString().contains("chmod 600"));
    }

    // mqtts:// without an authority file trusts the system's authorities,
    // here the test's own authority, named by SSL_CERT_FILE in the program's
    // environment alone: a broker certificate for 127.0.0.1 is taken, also
    // with a client certificate the broker requires; one for another host
    // name is refused, and nothing is published.
    void tlsTrustsTheSystemsAuthorities_data() {
        QTest::addColumn<QString>("serverHost");
        QTest::addColumn<bool>("clientCertificate");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate for 127.0.0.1") << "IP:127.0.0.1" << false << true;
        QTest::newRow("with a client certificate") << "IP:127.0.0.1" << true << true;
        QTest::newRow("certificate for another host")
            << "DNS:broker.elsewhere.example" << false << false;
    }
    void tlsTrustsTheSystemsAuthorities() {
        QFETCH(QString, serverHost);
        QFETCH(bool, clientCertificate);
        QFETCH(bool, trusted);
        Broker broker;
        // A plain listener beside the TLS one, for the subscriber.
        const int plainPort = freeLoopbackPort();
        QVERIFY(broker.startTls(QStringLiteral("%1\nlistener %2 127.0.0.1")
                                    .arg(clientCertificate ? "require_certificate true" : "")
                                    .arg(plainPort),
                                serverHost));
        Subscriber subscriber;
        subscriber.start(plainPort, QStringLiteral("plant/tls/#"));
        QStringList arguments{"publish",
                              "--device",
                              sim->linkPath(),
                              "--broker",
                              local(broker, "mqtts"),
                              "--prefix",
                              "plant",
                              "--id",
                              "tls",
                              "--queue",
                              dir.filePath(QStringLiteral("tls-queue"))};
        if (clientCertificate) {
            QVERIFY(broker.makeCertificate("client", "ca"));
            arguments << "--cert" << broker.path("client.crt") << "--key"
                      << broker.path("client.key");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SSL_CERT_FILE"), broker.path("ca.crt"));
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VA_CLI_PATH), arguments);
        QVERIFY(cli.waitForStarted());
        QByteArray told;
        const auto tellsOfTls = [&] {
            told += cli.readAllStandardError();
            return told.contains("TLS with the MQTT broker");
        };
        if (trusted)
            QTRY_VERIFY_WITH_TIMEOUT(!subscriber.payloads("measurement").isEmpty(), 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(tellsOfTls(), 30000);
        QVERIFY2(cli.state() == QProcess::Running, told.constData());
        QCOMPARE(subscriber.payloads("measurement").isEmpty(), !trusted);
        cli.kill();
        cli.waitForFinished();
    }

    // orvan-va-cli publish: RUN until SIGTERM, then the queue drained, the
    // gauge marked offline and exit 0; every sample arrived.
    void commandLinePublishes() {
        Broker broker;
        QVERIFY(broker.start());
        Subscriber subscriber;
        subscribe(subscriber, broker, QStringLiteral("plant/cli"));
        const QString queue = dir.filePath(QStringLiteral("cli-queue"));
        QProcess cli;
        cli.start(QStringLiteral(VA_CLI_PATH),
                  {"publish", "--device", sim->linkPath(), "--broker", local(broker), "--prefix",
                   "plant", "--id", "cli", "--queue", queue});
        QVERIFY(cli.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(subscriber.payloads("measurement").size() >= 50, 60000);
        ::kill(cli.processId(), SIGTERM);
        QSignalSpy ended(&cli, &QProcess::finished);
        QVERIFY(ended.wait(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(
            json(subscriber.payloads("state").value(subscriber.payloads("state").size() - 1))
                    .value("online") == false,
            30000);
        const qint64 last = json(subscriber.payloads("state").last())["last_seq"].toInteger();
        std::vector<Sample> got;
        QTRY_VERIFY_WITH_TIMEOUT(
            gapFree(subscriber.payloads("measurement"), &got) && qint64(got.size()) == last, 30000);
        MessageQueue left(queue, 1000);
        QVERIFY(left.open().isEmpty());
        QCOMPARE(left.size(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TstPublisher)
#include "tst_publisher.moc"
