// SPDX-License-Identifier: GPL-3.0-or-later
// The plant settings: the broker address as typed, the gauge id as one topic
// level, the topics a prefix and gauge id make, the password file's access
// rights and kind, and the settings file read back.
#include "plant/plantsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestPlantSettings : public QObject {
    Q_OBJECT
  private slots:
    void brokerUrl_data();
    void brokerUrl();
    void gaugeId_data();
    void gaugeId();
    void topics_data();
    void topics();
    void passwordFile_data();
    void passwordFile();
    void passwordFileMustBeARegularFile_data();
    void passwordFileMustBeARegularFile();
    void settingsFileRoundTrip();
    void missingFileKeepsDefaults();
    void settingsFileTopicsAreChecked_data();
    void settingsFileTopicsAreChecked();
};

void TestPlantSettings::brokerUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain") << "mqtt://broker.plant:1884" << true << "broker.plant" << 1884 << false;
    QTest::newRow("plain default port") << "mqtt://10.1.2.3" << true << "10.1.2.3" << 1883 << false;
    QTest::newRow("tls default port") << "mqtts://broker" << true << "broker" << 8883 << true;
    QTest::newRow("ipv6") << "mqtt://[::1]:1999" << true << "::1" << 1999 << false;
    QTest::newRow("trailing slash") << "mqtt://broker:1883/" << true << "broker" << 1883 << false;
    QTest::newRow("other scheme") << "http://broker:1883" << false << "" << 0 << false;
    QTest::newRow("no scheme") << "broker:1883" << false << "" << 0 << false;
    QTest::newRow("no host") << "mqtt://:1883" << false << "" << 0 << false;
    QTest::newRow("port out of range") << "mqtt://broker:70000" << false << "" << 0 << false;
    QTest::newRow("credentials in the address")
        << "mqtt://user:secret@broker" << false << "" << 0 << false;
    QTest::newRow("a path") << "mqtt://broker/topic" << false << "" << 0 << false;
}

void TestPlantSettings::brokerUrl() {
    QFETCH(QString, url);
    QFETCH(bool, valid);
    const std::optional<BrokerAddress> address = parseBrokerUrl(url);
    QCOMPARE(address.has_value(), valid);
    if (!valid) return;
    QTEST(address->host, "host");
    QTEST(int(address->port), "port");
    QTEST(address->tls, "tls");
}

void TestPlantSettings::gaugeId_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("id");
    QTest::newRow("usb device") << "bench-pc"
                                << "/dev/ttyUSB0"
                                << "bench-pc-ttyUSB0";
    QTest::newRow("by-id name") << "pc"
                                << "/dev/serial/by-id/usb-FTDI_x-if00"
                                << "pc-usb-FTDI_x-if00";
    QTest::newRow("wildcards and levels") << "a/b"
                                          << "c+d#"
                                          << "a_b-c_d_";
    QTest::newRow("no port") << "pc"
                             << ""
                             << "pc";
}

void TestPlantSettings::gaugeId() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QTEST(defaultGaugeId(host, port), "id");
}

void TestPlantSettings::topics_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("gaugeId");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("reason");
    const QString none;
    // The longest prefix that, with a one-character gauge id and the
    // longest leaf, still makes topics of 65535 bytes.
    const QString longest(65535 - 1 - 1 - 1 - 11, QLatin1Char('p'));
    QTest::newRow("plain") << "orvan-va"
                           << "g1" << int(TopicPart::None) << none;
    QTest::newRow("levels, spaces, non-ASCII") << "plant/line 3/Grün"
                                               << "" << int(TopicPart::None) << none;
    QTest::newRow("at MQTT's bound") << longest << "g" << int(TopicPart::None) << none;
    QTest::newRow("one byte over") << longest + "p"
                                   << "g" << int(TopicPart::Prefix) << "too long";
    QTest::newRow("a multi-byte character over") << longest.chopped(1) + QString::fromUtf8("ü")
                                                 << "g" << int(TopicPart::Prefix) << "too long";
    QTest::newRow("70,000 characters")
        << QString(70000, QLatin1Char('p')) << "g" << int(TopicPart::Prefix) << "too long";
    QTest::newRow("long prefix, default gauge id")
        << QString(65300, QLatin1Char('p')) << "" << int(TopicPart::Prefix) << "too long";
    QTest::newRow("empty") << ""
                           << "g" << int(TopicPart::Prefix) << "must not be empty";
    QTest::newRow("multi-level wildcard") << "plant/#"
                                          << "g" << int(TopicPart::Prefix) << "wildcards";
    QTest::newRow("single-level wildcard") << "plant/+/x"
                                           << "g" << int(TopicPart::Prefix) << "wildcards";
    QTest::newRow("tab") << "plant\tx"
                         << "g" << int(TopicPart::Prefix) << "U+0009 at character 6";
    QTest::newRow("line break") << "plant\n"
                                << "g" << int(TopicPart::Prefix) << "U+000A";
    QTest::newRow("delete") << "plant\x7f"
                            << "g" << int(TopicPart::Prefix) << "U+007F";
    QTest::newRow("C1 control") << QStringLiteral("plant") + QChar(0x85) << "g"
                                << int(TopicPart::Prefix) << "U+0085";
    QTest::newRow("non-character") << QStringLiteral("plant") + QChar(0xfffe) << "g"
                                   << int(TopicPart::Prefix) << "non-characters (U+FFFE";
    QTest::newRow("half a surrogate pair")
        << QString(QChar(0xd800)) << "g" << int(TopicPart::Prefix) << "valid Unicode";
    QTest::newRow("the broker's own") << "$SYS/plant"
                                      << "g" << int(TopicPart::Prefix) << "'$'";
    QTest::newRow("wildcard in the gauge id") << "plant"
                                              << "line#3" << int(TopicPart::GaugeId) << "wildcards";
    QTest::newRow("control character in the gauge id")
        << "plant"
        << "g\r" << int(TopicPart::GaugeId) << "U+000D";
    QTest::newRow("70,000-character gauge id")
        << "plant" << QString(70000, QLatin1Char('g')) << int(TopicPart::GaugeId) << "too long";
}

void TestPlantSettings::topics() {
    QFETCH(QString, prefix);
    QFETCH(QString, gaugeId);
    QFETCH(int, part);
    QFETCH(QString, reason);
    const TopicCheck check = checkTopics(prefix, gaugeId);
    QCOMPARE(int(check.part), part);
    QCOMPARE(check.ok(), reason.isEmpty());
    QVERIFY2(check.reason.contains(reason), qPrintable(check.reason));
}

void TestPlantSettings::passwordFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("owner only") << 0600 << true;
    QTest::newRow("owner read only") << 0400 << true;
    QTest::newRow("group may read") << 0640 << false;
    QTest::newRow("anyone may read") << 0644 << false;
    QTest::newRow("group may write") << 0620 << false;
}

void TestPlantSettings::passwordFile() {
    QFETCH(int, mode);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("s3cret word\nsecond line\n");
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    const PasswordRead read = readPasswordFile(path);
    QCOMPARE(read.error.isEmpty(), accepted);
    QCOMPARE(read.password, accepted ? QStringLiteral("s3cret word") : QString());
    // The password never shows in the refusal.
    QVERIFY(!read.error.contains(QLatin1String("s3cret")));
}

// A FIFO named as the password file is refused at once, never waited on
// for a writer; so is a folder.
void TestPlantSettings::passwordFileMustBeARegularFile_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("folder") << false;
}

void TestPlantSettings::passwordFileMustBeARegularFile() {
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(fifo ? ::mkfifo(name.constData(), 0600) : ::mkdir(name.constData(), 0700), 0);
    const PasswordRead read = readPasswordFile(path);
    QVERIFY2(read.error.contains(QLatin1String("not a regular file")), qPrintable(read.error));
    QVERIFY(read.password.isEmpty());
}

void TestPlantSettings::settingsFileRoundTrip() {
    QTemporaryDir dir;
    PlantSettings s;
    s.mqtt = {
        true, "mqtts://plant:8884", "line-3",      "gauge-7",    0,           "/var/q", 5000, 0.5,
        "op", "/run/cred/pw",       "/etc/ca.pem", "/etc/c.pem", "/etc/k.pem"};
    s.modbus = {true, "0.0.0.0", 1503, true, {"10.0.0.5", "10.0.0.6"}};
    const QString path = plantSettingsPath(dir.path());
    QVERIFY(savePlantSettings(path, s));
    QCOMPARE(loadPlantSettings(path), s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("password="));
}

void TestPlantSettings::missingFileKeepsDefaults() {
    QTemporaryDir dir;
    QCOMPARE(loadPlantSettings(plantSettingsPath(dir.path())), PlantSettings{});
}

// Topics that cannot be published to are told when the settings file is
// read, with the file's name and the key; the values stay as written, for
// the operator to mend.
void TestPlantSettings::settingsFileTopicsAreChecked_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("fine") << QByteArray("prefix=plant/line-3\ngauge_id=g7\n") << QString()
                          << "plant/line-3";
    QTest::newRow("wildcard prefix")
        << QByteArray("prefix=plant/#\n")
        << "plant-output.ini: prefix must not hold the wildcards '+' and '#'"
        << "plant/#";
    QTest::newRow("tab in the prefix")
        << QByteArray("prefix=\"plant\\tx\"\n")
        << "plant-output.ini: prefix must not hold control characters (U+0009"
        << "plant\tx";
    QTest::newRow("empty prefix") << QByteArray("prefix=\n")
                                  << "plant-output.ini: prefix must not be empty"
                                  << "";
    QTest::newRow("wildcard gauge id") << QByteArray("gauge_id=line+3\n")
                                       << "plant-output.ini: gauge_id must not hold the "
                                          "wildcards"
                                       << "orvan-va";
}

void TestPlantSettings::settingsFileTopicsAreChecked() {
    QFETCH(QByteArray, lines);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = plantSettingsPath(dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[mqtt]\nenabled=true\n" + lines);
    file.close();
    QString problem = QStringLiteral("left from before");
    const PlantSettings read = loadPlantSettings(path, &problem);
    QVERIFY2(reason.isEmpty() ? problem.isEmpty() : problem.startsWith(reason),
             qPrintable(problem));
    QVERIFY(read.mqtt.enabled);
    QTEST(read.mqtt.prefix, "prefix");
}

QTEST_GUILESS_MAIN(TestPlantSettings)
#include "tst_plantsettings.moc"
