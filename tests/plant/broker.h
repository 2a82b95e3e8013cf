// SPDX-License-Identifier: GPL-3.0-or-later
// A real mosquitto broker for a test: started on a free loopback port with a
// configuration of the test's own in a temporary folder (persistence there
// too, so that a subscriber's session survives a restart), and stopped by it.
// Certificates and password files for its TLS and login cases are made
// there with openssl and mosquitto_passwd. And a broker of the test's own
// that takes connections and stops acknowledging.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include <unistd.h>

inline int freeLoopbackPort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

inline QString sbinTool(const QString& name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

// Runs a tool to its end; true when it exited 0.
inline bool runTool(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(program), tool.readAll().constData());
        return false;
    }
    return true;
}

class Broker {
  public:
    QTemporaryDir dir;
    int port = 0;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the configuration (extra lines after the listener's) and starts
    // the broker; true once it takes connections.
    bool start(const QString& extra = {}) {
        if (port == 0) port = freeLoopbackPort();
        QFile conf(path(QStringLiteral("mosquitto.conf")));
        if (!conf.open(QIODevice::WriteOnly)) return false;
        // Run as root, mosquitto would change to its own user, who may not
        // read the test's folder.
        conf.write(QStringLiteral("listener %1 127.0.0.1\n%2\npersistence true\n"
                                  "persistence_location %3/\n%4")
                       .arg(port)
                       .arg(extra.isEmpty() ? QStringLiteral("allow_anonymous true") : extra)
                       .arg(dir.path())
                       .arg(::geteuid() == 0 ? QStringLiteral("user root\n") : QString())
                       .toUtf8());
        conf.close();
        return restart();
    }
    // Starts it again with the same configuration and port.
    bool restart() {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(sbinTool(QStringLiteral("mosquitto")), {"-c", path("mosquitto.conf")});
        if (!process.waitForStarted()) return false;
        return QTest::qWaitFor([this] { return takesConnections(); }, 30000);
    }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(30000);
    }
    ~Broker() { stop(); }

    bool takesConnections() const {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        return probe.waitForConnected(200);
    }

    // A certificate authority "name" (name.crt, name.key) in the folder.
    bool makeAuthority(const QString& name) {
        return runTool(QStringLiteral("openssl"),
                       {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", name + ".key", "-out", name + ".crt", "-days", "2",
                        "-subj", "/CN=" + name},
                       dir.path());
    }
    // name.crt and name.key for a host (an OpenSSL subjectAltName: IP:ADDRESS
    // or DNS:NAME), signed by the authority.
    bool makeCertificate(const QString& name, const QString& authority,
                         const QString& host = QStringLiteral("IP:127.0.0.1")) {
        QFile ext(path(name + ".ext"));
        if (!ext.open(QIODevice::WriteOnly)) return false;
        ext.write(("subjectAltName=" + host + "\n").toUtf8());
        ext.close();
        return runTool(QStringLiteral("openssl"),
                       {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", name + ".key", "-out", name + ".csr", "-subj",
                        "/CN=" + host.section(QLatin1Char(':'), 1)},
                       dir.path()) &&
               runTool(QStringLiteral("openssl"),
                       {"x509", "-req", "-in", name + ".csr", "-CA", authority + ".crt", "-CAkey",
                        authority + ".key", "-CAcreateserial", "-out", name + ".crt", "-days", "2",
                        "-extfile", name + ".ext"},
                       dir.path());
    }
    // A TLS listener with server.crt for host from the authority "ca".
    bool startTls(const QString& extra = {}, const QString& host = QStringLiteral("IP:127.0.0.1")) {
        return makeAuthority("ca") && makeCertificate("server", "ca", host) &&
               start(QStringLiteral("allow_anonymous true\ncafile %1\ncertfile %2\nkeyfile %3\n%4")
                         .arg(path("ca.crt"), path("server.crt"), path("server.key"), extra));
    }
    // A mosquitto password file with one user.
    bool makePasswordFile(const QString& user, const QString& password) {
        return runTool(sbinTool(QStringLiteral("mosquitto_passwd")),
                       {"-c", "-b", path("passwords"), user, password}, dir.path());
    }

  private:
    QProcess process;
};

// mosquitto_sub on the broker with a persistent session (fixed client id,
// QoS 1): every message on topics, as "topic payload" lines.
class Subscriber {
  public:
    void start(int port, const QString& topics, const QString& id = QStringLiteral("va-test-sub")) {
        process.start(QStandardPaths::findExecutable(QStringLiteral("mosquitto_sub")),
                      {"-h", "127.0.0.1", "-p", QString::number(port), "-v", "-q", "1", "-c", "-i",
                       id, "-t", topics});
        QVERIFY(process.waitForStarted());
    }
    ~Subscriber() {
        process.kill();
        process.waitForFinished();
    }
    // Every whole line received so far whose topic ends with leaf.
    QList<QByteArray> payloads(const QByteArray& leaf) {
        received += process.readAllStandardOutput();
        QList<QByteArray> out;
        const QList<QByteArray> lines = received.left(received.lastIndexOf('\n')).split('\n');
        for (const QByteArray& line : lines) {
            const qsizetype space = line.indexOf(' ');
            if (space > 0 && line.left(space).endsWith('/' + leaf)) out << line.mid(space + 1);
        }
        return out;
    }

  private:
    QProcess process;
    QByteArray received;
};

// A broker that stops acknowledging, on a free loopback port: it answers
// CONNECT with CONNACK and PINGREQ with PINGRESP, and never sends a PUBACK.
// Stalled, it also begins a PUBLISH that announces the largest packet MQTT
// allows (256 MB) right after the CONNACK, and sends no more of it. It keeps
// what is published to it.
class SilentBroker {
  public:
    explicit SilentBroker(bool stalled) : stalled_(stalled) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }
    int port() const { return server_.serverPort(); }
    int connections = 0;
    // Topic and payload of every PUBLISH received, in order.
    QList<std::pair<QByteArray, QByteArray>> published;

  private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { read(socket); });
        }
    }
    // The length of the whole packet at the start of data; 0 while it is
    // not all there.
    static qsizetype packetLength(const QByteArray& data) {
        qsizetype remaining = 0;
        for (qsizetype i = 1, shift = 0; i < data.size() && i <= 4; ++i, shift += 7) {
            remaining |= qsizetype(quint8(data[i]) & 0x7f) << shift;
            if ((quint8(data[i]) & 0x80) == 0)
                return data.size() >= i + 1 + remaining ? i + 1 + remaining : 0;
        }
        return 0;
    }
    void read(QTcpSocket* socket) {
        QByteArray& data = pending_[socket];
        data += socket->readAll();
        for (qsizetype length = packetLength(data); length > 0; length = packetLength(data)) {
            answer(socket, data.left(length));
            data.remove(0, length);
        }
    }
    void answer(QTcpSocket* socket, const QByteArray& packet) {
        const int type = quint8(packet[0]) >> 4;
        if (type == 1) {
            socket->write(QByteArray("\x20\x02\x00\x00", 4));
            if (stalled_) socket->write(QByteArray("\x30\xff\xff\xff\x7f\x00\x01t", 8));
        } else if (type == 12) {
            socket->write(QByteArray("\xd0\x00", 2));
        } else if (type == 3) {
            qsizetype at = 1;
            while (quint8(packet[at]) & 0x80)
                ++at;
            ++at; // past the remaining length
            const int topicLength = (quint8(packet[at]) << 8) | quint8(packet[at + 1]);
            const QByteArray topic = packet.mid(at + 2, topicLength);
            at += 2 + topicLength + ((packet[0] & 0x06) ? 2 : 0); // the message id of QoS 1
            published.append({topic, packet.mid(at)});
        }
    }

    bool stalled_;
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};
