// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkreport.h"

#include "hooks.h"
#include "sensorstate.h"
#include "startup.h"

#include "core/sensortype.h"
#include "platform/serial.h"

LinkReport linkReport;

void resetLinkReport() {
    linkReport = LinkReport{};
}

namespace {
constexpr int kSeriesLength = 8; // "ORVAN-QM"

void setReport(LinkCondition condition, const QString& text) {
    linkReport.condition = condition;
    linkReport.text = text;
    callHook(linkHooks.linkReportChanged);
}
} // namespace

QString sensorModelName() {
    const SensorTypeRow* row = sensorTypeRow(geo.ccdtype, geo.hwtype, geo.softversion);
    // The first line of the information box frames the model name in dashes;
    // the row of unknown types holds no name.
    QString name = row ? QString::fromUtf8(row->info[0]) : QString();
    while (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.startsWith(QLatin1String("ORVAN")) ? name : szVersion.left(kSeriesLength);
}

QString firmwareText(int softversion) {
    return QStringLiteral("%1.%2")
        .arg(softversion / 100)
        .arg(softversion % 100, 2, 10, QLatin1Char('0'));
}

void noteLinkDevice(int port) {
    linkReport.device = resolvePortDevice(port);
    linkReport.entry = portDeviceEntry(port);
    if (linkReport.device.isEmpty()) linkReport.device = QStringLiteral("COM%1").arg(port);
}

void reportConnected(long baud) {
    setReport(LinkCondition::Connected, QStringLiteral("Connected — %1, %2 Bd, %3, firmware %4")
                                            .arg(linkReport.device)
                                            .arg(baud)
                                            .arg(sensorModelName(), firmwareText(geo.softversion)));
}

void reportRefused(const QString& reason) {
    setReport(LinkCondition::Refused, QStringLiteral("Sensor refused — %1").arg(reason));
}

void reportNotConnected(const QString& reason) {
    setReport(LinkCondition::NotConnected, QStringLiteral("Not connected — %1").arg(reason));
}
