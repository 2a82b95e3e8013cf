// SPDX-License-Identifier: GPL-3.0-or-later
// A real mosquitto broker for a test: started on a free loopback port with a
// configuration of the test's own in a temporary folder (persistence there
// too, so that a subscriber's session survives a restart), and stopped by it.
// Certificates and password files for its TLS and login cases are made
// there with openssl and mosquitto_passwd.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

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
