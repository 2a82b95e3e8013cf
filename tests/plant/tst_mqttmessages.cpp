// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement message, written by hand for speed, against the same
// message built as a JSON object: byte for byte, whatever its fields hold.
#include "plant/mqttmessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestMqttMessages : public QObject {
    Q_OBJECT
  private slots:
    void measurementMessage_data();
    void measurementMessage();
};

Q_DECLARE_METATYPE(MeasurementFields)

void TestMqttMessages::measurementMessage_data() {
    QTest::addColumn<MeasurementFields>("fields");
    const auto at = [](const char* iso) { return QDateTime::fromString(iso, Qt::ISODateWithMs); };
    QTest::newRow("run, in tolerance") << MeasurementFields{
        1, at("2026-12-17T21:18:11.005Z"), false, 2820, 14960, 2328, 2820, 2, Tolerance::In};
    QTest::newRow("recording, out of tolerance, negative micrometres") << MeasurementFields{
        4294967296ull, at("2028-02-29T23:59:59.999Z"), true, 1, -20, 0, 1, 2, Tolerance::Out};
    QTest::newRow("tolerance unknown, largest values, before 1970")
        << MeasurementFields{1,
                             at("1969-12-31T00:00:00.000Z"),
                             false,
                             65535,
                             INT32_MIN,
                             65535,
                             65535,
                             65535,
                             Tolerance::Unknown};
}

void TestMqttMessages::measurementMessage() {
    QFETCH(MeasurementFields, fields);
    const char* const tolerances[] = {nullptr, "in", "out"};
    const char* const tolerance = tolerances[int(fields.tolerance)];
    const QJsonObject expected{
        {"seq", qint64(fields.seq)},
        {"time", fields.time.toUTC().toString(Qt::ISODateWithMs)},
        {"source", fields.recording ? "recording" : "run"},
        {"value_px", fields.valuePx},
        {"value_um", fields.valueUm},
        {"left_px", fields.leftPx},
        {"right_px", fields.rightPx},
        {"edges", fields.edges},
        {"tolerance", tolerance ? QJsonValue(tolerance) : QJsonValue(QJsonValue::Null)},
        {"schema", kMessageSchemaVersion}};
    QCOMPARE(::measurementMessage(fields), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    QCOMPARE(isoTime(fields.time), fields.time.toUTC().toString(Qt::ISODateWithMs));
}

QTEST_GUILESS_MAIN(TestMqttMessages)
#include "tst_mqttmessages.moc"
