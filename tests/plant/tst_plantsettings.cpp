// SPDX-License-Identifier: GPL-3.0-or-later
// The plant settings: the broker address as typed, the gauge id as one topic
// level, the password file's access rights, and the settings file read back.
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
    void passwordFile_data();
    void passwordFile();
    void settingsFileRoundTrip();
    void missingFileKeepsDefaults();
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

QTEST_GUILESS_MAIN(TestPlantSettings)
#include "tst_plantsettings.moc"
