// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqttmessages.h"

#include "core/viewmodel.h"
#include "link/linkreport.h"
#include "link/session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QByteArray compact(QJsonObject object) {
    object.insert(QStringLiteral("schema"), kMessageSchemaVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonValue toleranceValue(Tolerance t) {
    if (t == Tolerance::Unknown) return QJsonValue::Null;
    return t == Tolerance::In ? QStringLiteral("in") : QStringLiteral("out");
}

QJsonObject setObject(const ParameterBlock& block, int set) {
    QJsonObject object;
    for (const ParamWord& entry : paramTable)
        if (entry.set == set)
            object.insert(QLatin1String(entry.key), qint64(paramValue(block, entry)));
    return object;
}
} // namespace

QString isoTime(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray measurementMessage(const MeasurementFields& m) {
    return compact({{QStringLiteral("seq"), qint64(m.seq)},
                    {QStringLiteral("time"), isoTime(m.time)},
                    {QStringLiteral("source"),
                     m.recording ? QStringLiteral("recording") : QStringLiteral("run")},
                    {QStringLiteral("value_px"), m.valuePx},
                    {QStringLiteral("value_um"), m.valueUm},
                    {QStringLiteral("left_px"), m.leftPx},
                    {QStringLiteral("right_px"), m.rightPx},
                    {QStringLiteral("edges"), m.edges},
                    {QStringLiteral("tolerance"), toleranceValue(m.tolerance)}});
}

QByteArray profileMessage(const QDateTime& time, const LiveValues& live,
                          const std::array<uint16_t, 256>& profile) {
    QJsonArray values;
    for (const uint16_t v : profile)
        values.append(v);
    return compact({{QStringLiteral("time"), isoTime(time)},
                    {QStringLiteral("value_px"), live.Mvalue},
                    {QStringLiteral("left_px"), live.Ledge},
                    {QStringLiteral("right_px"), live.Redge},
                    {QStringLiteral("edges"), live.edcnt},
                    {QStringLiteral("profile"), values}});
}

QByteArray stateMessage(const StateFields& s) {
    QJsonObject object{{QStringLiteral("online"), s.online},
                       {QStringLiteral("activity"), s.activity},
                       {QStringLiteral("link"), s.link},
                       {QStringLiteral("link_text"), s.linkText},
                       {QStringLiteral("device"), s.device},
                       {QStringLiteral("last_seq"), qint64(s.lastSeq)},
                       {QStringLiteral("dropped_total"), qint64(s.droppedTotal)},
                       {QStringLiteral("time"), isoTime(s.time)}};
    if (s.dropped.count > 0)
        object.insert(QStringLiteral("dropped"),
                      QJsonObject{{QStringLiteral("count"), qint64(s.dropped.count)},
                                  {QStringLiteral("first_seq"), qint64(s.dropped.firstSeq)},
                                  {QStringLiteral("last_seq"), qint64(s.dropped.lastSeq)}});
    return compact(object);
}

QByteArray parametersMessage(const QDateTime& time, const ParameterBlock& block) {
    return compact({{QStringLiteral("time"), isoTime(time)},
                    {QStringLiteral("para0"), setObject(block, 0)},
                    {QStringLiteral("para1"), setObject(block, 1)}});
}

QByteArray offlineMessage() {
    return compact({{QStringLiteral("online"), false}});
}

Tolerance toleranceOf(const ParameterBlock& block, uint16_t valuePx,
                      std::optional<uint16_t> sensorBand, uint16_t ccdvirtpixel) {
    const uint16_t mode = block.para0[HardwareMode];
    const bool bandFromSensor = mode == 1 || mode == 3;
    if (bandFromSensor && !sensorBand) return Tolerance::Unknown;
    const Limits limits = toleranceLimits(
        block.para0[TeachValue], activeTolerances(block, sensorBand.value_or(0)), ccdvirtpixel);
    return toleranceColour(valuePx, limits) == kInToleranceColour ? Tolerance::In : Tolerance::Out;
}

QString activityName(Activity activity) {
    static const char* const names[] = {
        "idle",  "start-up",       "run",         "video",   "recording",
        "teach", "threshold-save", "calibration", "x-flash", "closing"};
    return QLatin1String(names[int(activity)]);
}

QString linkName(LinkCondition condition) {
    switch (condition) {
    case LinkCondition::Connected:
        return QStringLiteral("connected");
    case LinkCondition::Refused:
        return QStringLiteral("refused");
    default:
        return QStringLiteral("not-connected");
    }
}
