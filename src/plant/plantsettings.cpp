// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantsettings.h"

#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// MQTT's bound on a topic name, in bytes of UTF-8.
constexpr qsizetype kLongestTopic = 65535;
// The longest level the publisher puts after the gauge id ("measurement").
constexpr qsizetype kLongestLeaf = 11;
// Room for a default gauge id: a host name (at most 64 bytes), '-' and the
// file name of the port's device (at most 255 bytes).
constexpr qsizetype kDefaultGaugeRoom = 64 + 1 + 255;
// A password file is a line; anything much longer is the wrong file.
constexpr qint64 kLongestPasswordFile = 64 * 1024;

// Only the digits go through toUpper(), and four is their least number: 0x1f at 3 gives "U+001F at
// character 3", while 0x1fffe keeps its five.
QString codePoint(uint c, qsizetype at) {
    return QStringLiteral("U+%1 at character %2")
        .arg(QStringLiteral("%1").arg(c, 4, 16, QLatin1Char('0')).toUpper())
        .arg(at);
}

// What a part of a topic holds that a broker refuses in a topic name; empty
// when it holds nothing of the kind.
QString characterProblem(const QString& text) {
    // Has to come first: toUcs4() puts a replacement character in place of a lone surrogate, and
    // the loop would then find nothing wrong.
    if (!text.isValidUtf16()) return QStringLiteral("must be valid Unicode text");
    // Counts whole code points from 1, so a character outside the basic plane, two units in a
    // QString, moves the position by one.
    qsizetype at = 0;
    for (const uint c : text.toUcs4()) {
        ++at;
        if (c == '+' || c == '#') return QStringLiteral("must not hold the wildcards '+' and '#'");
        // Both control ranges and DEL, so a tab or a line break pasted into the setting is refused
        // too.
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return QStringLiteral("must not hold control characters (%1)").arg(codePoint(c, at));
        // The mask catches the last two code points of each plane: 0x1ffff & 0xfffe is 0xfffe, as
        // it is for 0xffff.
        if ((c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe)
            return QStringLiteral("must not hold non-characters (%1)").arg(codePoint(c, at));
    }
    return {};
}

// Puts the refused key between the file's name and the reason, such as "plant-output.ini: prefix
// must not be empty...". A check that fails names one of the two parts, so what is not the prefix
// is the gauge id.
QString topicProblemIn(const QString& path, const MqttSettings& m) {
    const TopicCheck check = checkTopics(m.prefix, m.gaugeId);
    if (check.ok()) return {};
    return QStringLiteral("%1: %2 %3")
        .arg(QFileInfo(path).fileName(),
             QLatin1String(check.part == TopicPart::Prefix ? "prefix" : "gauge_id"), check.reason);
}
} // namespace

QString plantSettingsPath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("plant-output.ini"));
}

PlantSettings loadPlantSettings(const QString& path, QString* problem) {
    PlantSettings s;
    // Cleared before the early return, so that a text from an earlier call does not outlive a load
    // that finds no file.
    if (problem) problem->clear();
    if (!QFileInfo::exists(path)) return s;
    QSettings ini(path, QSettings::IniFormat);
    MqttSettings& m = s.mqtt;
    ini.beginGroup(QStringLiteral("mqtt"));
    // Each key falls back to the value the struct was built with, so the defaults stand in the
    // header alone.
    m.enabled = ini.value(QStringLiteral("enabled"), m.enabled).toBool();
    m.broker = ini.value(QStringLiteral("broker"), m.broker).toString();
    m.prefix = ini.value(QStringLiteral("prefix"), m.prefix).toString();
    m.gaugeId = ini.value(QStringLiteral("gauge_id"), m.gaugeId).toString();
    // Only 0 and 1 come out: a 2 is lowered to 1, and text that is no number reads as 0.
    m.qos = ini.value(QStringLiteral("qos"), m.qos).toInt() == 0 ? 0 : 1;
    m.queueDir = ini.value(QStringLiteral("queue_dir"), m.queueDir).toString();
    // A limit of zero, below zero or not a number becomes 1, so the queue has room for at least
    // one message.
    m.queueLimit = std::max(1, ini.value(QStringLiteral("queue_limit"), m.queueLimit).toInt());
    // Negative values become 0, with which publishProfile() lets every profile through.
    m.profileInterval =
        std::max(0.0, ini.value(QStringLiteral("profile_interval"), m.profileInterval).toDouble());
    m.username = ini.value(QStringLiteral("username"), m.username).toString();
    m.passwordFile = ini.value(QStringLiteral("password_file"), m.passwordFile).toString();
    m.caFile = ini.value(QStringLiteral("cafile"), m.caFile).toString();
    m.certFile = ini.value(QStringLiteral("cert"), m.certFile).toString();
    m.keyFile = ini.value(QStringLiteral("key"), m.keyFile).toString();
    ini.endGroup();
    ModbusSettings& b = s.modbus;
    // The mqtt group had to be closed first: groups nest, and both have a key named "enabled".
    ini.beginGroup(QStringLiteral("modbus"));
    b.enabled = ini.value(QStringLiteral("enabled"), b.enabled).toBool();
    b.address = ini.value(QStringLiteral("address"), b.address).toString();
    b.port = ini.value(QStringLiteral("port"), b.port).toInt();
    b.writeEnabled = ini.value(QStringLiteral("write_enabled"), b.writeEnabled).toBool();
    // QSettings reads a comma-separated value as a list; a single address becomes a list of one.
    b.writeClients = ini.value(QStringLiteral("write_clients"), b.writeClients).toStringList();
    ini.endGroup();
    // Checked even when MQTT is switched off, and the settings are returned as read all the same:
    // acting on the problem is left to the caller.
    if (problem) *problem = topicProblemIn(path, m);
    return s;
}

// The groups and keys must stay the same as in loadPlantSettings(); a key renamed on one side
// alone falls back to its default on the next load.
bool savePlantSettings(const QString& path, const PlantSettings& s) {
    QSettings ini(path, QSettings::IniFormat);
    // Drops every key the file had, so entries this function does not write are gone after a save.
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
    // Writes now. Without it QSettings would write later, after status() had been read, and a
    // failed write would still be reported as a success.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

std::optional<BrokerAddress> parseBrokerUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // StrictMode refuses malformed text instead of mending it. A user name or password in the URL
    // is refused, as BrokerAddress has no field to carry it on.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
    // A lone trailing slash is let through; any longer path is not, since topics come from the
    // prefix and not from the URL.
    if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
    BrokerAddress a;
    if (url.scheme() == QLatin1String("mqtts"))
        a.tls = true;
    else if (url.scheme() != QLatin1String("mqtt"))
        return std::nullopt;
    const int port = url.port(a.tls ? 8883 : 1883);
    // Refuses an explicit port 0 and keeps the cast to 16 bits below from cutting anything off.
    if (port < 1 || port > 65535) return std::nullopt;
    a.host = url.host();
    a.port = uint16_t(port);
    return a;
}

// Replaces unit by unit: "Büro/1" becomes "B_ro_1". The slash must go, or the name would add a
// level to the topic. The result is plain ASCII, one byte for each character. Different names can
// end up the same: "a b" and "a/b" both give "a_b".
QString topicLevel(const QString& name) {
    QString level;
    for (const QChar c : name)
        level += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') ||
                         c == QLatin1Char('_') || c == QLatin1Char('.')
                     ? c
                     : QLatin1Char('_');
    return level;
}

// Returns the first problem found, the prefix's before the gauge id's. A '/' in the prefix is let
// through, so it may span several levels.
TopicCheck checkTopics(const QString& prefix, const QString& gaugeId) {
    if (prefix.isEmpty())
        return {TopicPart::Prefix, QStringLiteral("must not be empty: every topic begins with it "
                                                  "(PREFIX/GAUGE/measurement)")};
    if (const QString why = characterProblem(prefix); !why.isEmpty())
        return {TopicPart::Prefix, why};
    // Asked of the prefix only, because the topic starts with it; a '$' further in has no special
    // meaning.
    if (prefix.startsWith(QLatin1Char('$')))
        return {TopicPart::Prefix,
                QStringLiteral("must not begin with '$': such topics are the broker's own")};
    // The id is checked as the user wrote it: "gauge+1" is refused here, although topicLevel()
    // would turn it into "gauge_1".
    if (const QString why = characterProblem(gaugeId); !why.isEmpty())
        return {TopicPart::GaugeId, why};
    const qsizetype prefixBytes = prefix.toUtf8().size();
    // Measured as it will be published, after topicLevel(). An empty id counts as 320 bytes, the
    // room for the longest default.
    const qsizetype gaugeBytes =
        gaugeId.isEmpty() ? kDefaultGaugeRoom : topicLevel(gaugeId).toUtf8().size();
    // The two ones are the slashes. With the default settings this is 8 + 1 + 320 + 1 + 11 = 341
    // bytes.
    const qsizetype longest = prefixBytes + 1 + gaugeBytes + 1 + kLongestLeaf;
    if (longest > kLongestTopic)
        return {gaugeBytes > prefixBytes ? TopicPart::GaugeId : TopicPart::Prefix,
                QStringLiteral("is too long: its topics would have %1 bytes, MQTT allows %2")
                    .arg(longest)
                    .arg(kLongestTopic)};
    return {};
}

// Only the last part of the port's path is used: "bench pc" and "/dev/ttyUSB0" give
// "bench_pc-ttyUSB0". Without a port the host name stands alone, with no dash after it.
QString defaultGaugeId(const QString& hostName, const QString& portName) {
    const QString port = QFileInfo(portName).fileName();
    return topicLevel(port.isEmpty() ? hostName : hostName + QLatin1Char('-') + port);
}

// Opened without waiting and read only when it is a regular file: a FIFO
// named by mistake would otherwise hold the program in open() for good. The
// owner and mode are those of the file read, not of whatever the path named
// a moment before.
PasswordRead readPasswordFile(const QString& path) {
    QByteArray text;
    struct stat opened {};
    switch (readRegularFile(path, kLongestPasswordFile, text, &opened)) {
    case 0:
        break;
    case ReadErrNotFile:
        return {{},
                QStringLiteral("password file %1: is not a regular file (a FIFO, a folder or a "
                               "device)")
                    .arg(path)};
    case ReadErrTooLarge:
        return {{}, QStringLiteral("password file %1: is too long for a password").arg(path)};
    default:
        return {{}, QStringLiteral("password file %1: cannot be read").arg(path)};
    }
    // Any permission bit for group or others refuses the file: 0600 and 0400 pass, 0640 does not.
    // The text has been read by now but is not handed back.
    if (opened.st_uid != ::getuid() || (opened.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {{},
                QStringLiteral("password file %1: must belong to you and be readable by you "
                               "alone (chmod 600)")
                    .arg(path)};
    // Without a line break the whole text is the line; whatever follows the first one is ignored.
    const qsizetype end = text.indexOf('\n');
    QByteArray line = end < 0 ? text : text.left(end);
    // For files with CRLF line ends. Spaces stay, as they may belong to the password.
    while (line.endsWith('\r'))
        line.chop(1);
    // An empty first line gives an empty password with no error, and prepare() in the publisher
    // goes by the error alone.
    return {QString::fromUtf8(line), {}};
}
