// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the plant output: where measurements are published (an
// MQTT broker) and where they are served (a Modbus TCP server). They are kept
// in a file of their own beside the console's settings file, whose format
// stays as it is. A password is never kept here: only the name of a file
// that holds it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct MqttSettings {
    bool enabled = false;
    // mqtt://HOST:PORT or mqtts://HOST:PORT (TLS).
    QString broker = QStringLiteral("mqtt://localhost:1883");
    // Topics are PREFIX/GAUGE/measurement, .../profile, .../state, .../parameters.
    QString prefix = QStringLiteral("orvan-va");
    // Empty: the host name and the port (defaultGaugeId).
    QString gaugeId;
    int qos = 1;
    // The on-disk queue; empty: a folder per gauge in the program's directory.
    QString queueDir;
    // The queue's bound, in messages (20 minutes at 160 messages a second).
    int queueLimit = 192000;
    // The shortest time between two published profiles (VIDEO), seconds.
    double profileInterval = 1.0;
    QString username;
    // A file readable by its owner alone (mode 0600), or a systemd credential.
    QString passwordFile;
    QString caFile;
    QString certFile;
    QString keyFile;
    bool operator==(const MqttSettings&) const = default;
};

struct ModbusSettings {
    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    int port = 1502;
    // The one write (the teach request) is refused unless the operator
    // enables it, and then taken only from these client addresses.
    bool writeEnabled = false;
    QStringList writeClients;
    bool operator==(const ModbusSettings&) const = default;
};

struct PlantSettings {
    MqttSettings mqtt;
    ModbusSettings modbus;
    bool operator==(const PlantSettings&) const = default;
};

// The plant settings file in the program's directory dir.
QString plantSettingsPath(const QString& dir);
// Missing keys (or a missing file) keep their defaults. Values are taken as
// written; when the MQTT topics they make cannot be published to, problem
// (when given) says why, naming the file and the key, and stays empty
// otherwise.
PlantSettings loadPlantSettings(const QString& path, QString* problem = nullptr);
// False when the file could not be written.
bool savePlantSettings(const QString& path, const PlantSettings& settings);

struct BrokerAddress {
    QString host;
    uint16_t port = 1883;
    bool tls = false;
};
// mqtt://HOST[:PORT] (port 1883) or mqtts://HOST[:PORT] (port 8883);
// nothing for anything else.
std::optional<BrokerAddress> parseBrokerUrl(const QString& url);

// The gauge id when none is set: the host name and the port's name, e.g.
// "bench-pc-ttyUSB0"; only letters, digits, '-', '_' and '.' so that it is
// one topic level.
QString defaultGaugeId(const QString& hostName, const QString& portName);
// name made into one topic level (as defaultGaugeId does).
QString topicLevel(const QString& name);

// Which part of the topics a TopicCheck refuses.
enum class TopicPart { None, Prefix, GaugeId };
struct TopicCheck {
    TopicPart part = TopicPart::None;
    // Why, in words that follow the part's name ("must not be empty",
    // "is too long: ...").
    QString reason;
    bool ok() const { return part == TopicPart::None; }
};
// Whether the topics PREFIX/GAUGE/measurement and its siblings can be
// published to: the prefix not empty, neither part with a wildcard or a
// character MQTT refuses in a topic (control characters, non-characters),
// the prefix not beginning with '$' (the broker's own topics), and every
// topic within MQTT's 65535 bytes. An empty gauge id stands for the default
// one, with room for the longest host and port names.
TopicCheck checkTopics(const QString& prefix, const QString& gaugeId);

struct PasswordRead {
    QString password;
    QString error; // empty when the password was read
};
// The first line of path. Refused unless it is a regular file (never
// waiting on a FIFO) that belongs to the user and no one else may read or
// write (a systemd credential is such a file).
PasswordRead readPasswordFile(const QString& path);
