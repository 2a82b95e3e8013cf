// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

QString plantSettingsPath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("plant-output.ini"));
}

PlantSettings loadPlantSettings(const QString& path) {
    PlantSettings s;
    if (!QFileInfo::exists(path)) return s;
    QSettings ini(path, QSettings::IniFormat);
    MqttSettings& m = s.mqtt;
    ini.beginGroup(QStringLiteral("mqtt"));
    m.enabled = ini.value(QStringLiteral("enabled"), m.enabled).toBool();
    m.broker = ini.value(QStringLiteral("broker"), m.broker).toString();
    m.prefix = ini.value(QStringLiteral("prefix"), m.prefix).toString();
    m.gaugeId = ini.value(QStringLiteral("gauge_id"), m.gaugeId).toString();
    m.qos = ini.value(QStringLiteral("qos"), m.qos).toInt() == 0 ? 0 : 1;
    m.queueDir = ini.value(QStringLiteral("queue_dir"), m.queueDir).toString();
    m.queueLimit = std::max(1, ini.value(QStringLiteral("queue_limit"), m.queueLimit).toInt());
    m.profileInterval =
        std::max(0.0, ini.value(QStringLiteral("profile_interval"), m.profileInterval).toDouble());
    m.username = ini.value(QStringLiteral("username"), m.username).toString();
    m.passwordFile = ini.value(QStringLiteral("password_file"), m.passwordFile).toString();
    m.caFile = ini.value(QStringLiteral("cafile"), m.caFile).toString();
    m.certFile = ini.value(QStringLiteral("cert"), m.certFile).toString();
    m.keyFile = ini.value(QStringLiteral("key"), m.keyFile).toString();
    ini.endGroup();
    ModbusSettings& b = s.modbus;
    ini.beginGroup(QStringLiteral("modbus"));
    b.enabled = ini.value(QStringLiteral("enabled"), b.enabled).toBool();
    b.address = ini.value(QStringLiteral("address"), b.address).toString();
    b.port = ini.value(QStringLiteral("port"), b.port).toInt();
    b.writeEnabled = ini.value(QStringLiteral("write_enabled"), b.writeEnabled).toBool();
    b.writeClients = ini.value(QStringLiteral("write_clients"), b.writeClients).toStringList();
    ini.endGroup();
    return s;
}

bool savePlantSettings(const QString& path, const PlantSettings& s) {
    QSettings ini(path, QSettings::IniFormat);
    ini.clear();
    const MqttSettings& m = s.mqtt;
    ini.beginGroup(QStringLiteral("mqtt"));
    ini.setValue(QStringLiteral("enabled"), m.enabled);
    ini.setValue(QStringLiteral("broker"), m.broker);
    ini.setValue(QStringLiteral("prefix"), m.prefix);
    ini.setValue(QStringLiteral("gauge_id"), m.gaugeId);
    ini.setValue(QStringLiteral("qos"), m.qos);
    ini.setValue(QStringLiteral("queue_dir"), m.queueDir);
    ini.setValue(QStringLiteral("queue_limit"), m.queueLimit);
    ini.setValue(QStringLiteral("profile_interval"), m.profileInterval);
    ini.setValue(QStringLiteral("username"), m.username);
    ini.setValue(QStringLiteral("password_file"), m.passwordFile);
    ini.setValue(QStringLiteral("cafile"), m.caFile);
    ini.setValue(QStringLiteral("cert"), m.certFile);
    ini.setValue(QStringLiteral("key"), m.keyFile);
    ini.endGroup();
    const ModbusSettings& b = s.modbus;
    ini.beginGroup(QStringLiteral("modbus"));
    ini.setValue(QStringLiteral("enabled"), b.enabled);
    ini.setValue(QStringLiteral("address"), b.address);
    ini.setValue(QStringLiteral("port"), b.port);
    ini.setValue(QStringLiteral("write_enabled"), b.writeEnabled);
    ini.setValue(QStringLiteral("write_clients"), b.writeClients);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

std::optional<BrokerAddress> parseBrokerUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    BrokerAddress a;
    if (url.scheme() == QLatin1String("mqtts"))
        a.tls = true;
    else if (url.scheme() != QLatin1String("mqtt"))
        return std::nullopt;
    const int port = url.port(a.tls ? 8883 : 1883);
    if (port < 1 || port > 65535) return std::nullopt;
    a.host = url.host();
    a.port = uint16_t(port);
    return a;
}

QString topicLevel(const QString& name) {
    QString level;
    for (const QChar c : name)
        level += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ||
                         c == QLatin1Char('_') || c == QLatin1Char('.')
                     ? c
                     : QLatin1Char('_');
    return level;
}

QString defaultGaugeId(const QString& hostName, const QString& portName) {
    const QString port = QFileInfo(portName).fileName();
    return topicLevel(port.isEmpty() ? hostName : hostName + QLatin1Char('-') + port);
}

PasswordRead readPasswordFile(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        return {{}, QStringLiteral("password file %1: cannot be read").arg(path)};
    if (st.st_uid != ::getuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {{},
                QStringLiteral("password file %1: must belong to you and be readable by you "
                               "alone (chmod 600)")
                    .arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("password file %1: cannot be read").arg(path)};
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return {QString::fromUtf8(line), {}};
}
