// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "core/sensortype.h"
#include "platform/serial.h"

namespace {
// Builds the lasting link report: the three report methods compose a text, which setReport stores
// with its condition before emitting linkReportChanged. reportConnected puts report.device into
// its text, so noteLinkDevice has to run first; setReport leaves device and entry untouched.
constexpr int kSeriesLength = 8; // "ORVAN-QM"
} // namespace

void Session::setReport(LinkCondition condition, const QString& text) {
    report.condition = condition;
    report.text = text;
    emit linkReportChanged();
}

QString Session::sensorModelName() const {
    const SensorTypeRow* row =
        sensorTypeRow(geometry.ccdtype, geometry.hwtype, geometry.softversion);
    // The first line of the information box frames the model name in dashes;
    // the row of unknown types holds no name.
    QString name = row ? QString::fromUtf8(row->info[0]) : QString();
    // Strips dashes and spaces in any mix, so "-- ORVAN-X --" becomes "ORVAN-X"; inner dashes
    // stay.
    while (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // Without a row, or with a name not starting with ORVAN, the first eight characters of
    // identity serve.
    return name.startsWith(QLatin1String("ORVAN")) ? name : identity.left(kSeriesLength);
}

// The remainder is padded to two digits: 305 gives "3.05", 1200 gives "12.00".
QString firmwareText(int softversion) {
    return QStringLiteral("%1.%2")
        .arg(softversion / 100)
        .arg(softversion % 100, 2, 10, QLatin1Char('0'));
}

void Session::noteLinkDevice(int opened) {
    const QString& named = connection.device;
    report.device = named.isEmpty() ? resolvePortDevice(opened) : named;
    report.entry = named.isEmpty() ? portDeviceEntry(opened) : named;
    // When no device path was resolved, the port number stands in, such as COM3; entry may stay
    // empty.
    if (report.device.isEmpty()) report.device = QStringLiteral("COM%1").arg(opened);
}

void Session::reportConnected(long baud) {
    setReport(LinkCondition::Connected,
              QStringLiteral("Connected — %1, %2 Bd, %3, firmware %4")
                  .arg(report.device)
                  .arg(baud)
                  .arg(sensorModelName(), firmwareText(geometry.softversion)));
}

void Session::reportRefused(const QString& reason) {
    setReport(LinkCondition::Refused, QStringLiteral("Sensor refused — %1").arg(reason));
}

void Session::reportNotConnected(const QString& reason) {
    setReport(LinkCondition::NotConnected, QStringLiteral("Not connected — %1").arg(reason));
}
