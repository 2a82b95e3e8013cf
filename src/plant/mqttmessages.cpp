// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqttmessages.h"

#include "core/numbertext.h"
#include "core/viewmodel.h"
#include "link/linkreport.h"
#include "link/session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace {
// Every message but the measurement gets its text here. QJsonObject keeps its keys sorted, so
// "schema" lands in its alphabetical place however the caller listed the fields; a "schema"
// already in object would be replaced. object is taken by value, so the caller's own stays as it
// was.
QByteArray compact(QJsonObject object) {
    object.insert(QStringLiteral("schema"), kMessageSchemaVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Walks the whole table and keeps the entries of the one set, under their own keys. Within a set
// the keys must differ: insert() replaces an earlier value of the same key.
QJsonObject setObject(const ParameterBlock& block, int set) {
    QJsonObject object;
    for (const ParamWord& entry : paramTable)
        if (entry.set == set)
            object.insert(QLatin1String(entry.key), qint64(paramValue(block, entry)));
    return object;
}

// Zero-padded to width digits.
void appendPadded(QByteArray& text, unsigned value, int width) {
    // Room for the widest use, a four-digit year; width must not go beyond it.
    char digits[4];
    // Filled from the right, so 7 in width 2 gives "07". Digits beyond width are lost from the
    // left: 1234 in width 2 would give "34".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = char('0' + value % 10);
    text.append(digits, width);
}

// From the clock's milliseconds, digit by digit: QDateTime::toString, or
// even a printf, costs more than the rest of a measurement message.
void appendIsoTime(QByteArray& text, const QDateTime& time) {
    using namespace std::chrono;
    // Milliseconds since the epoch count in UTC whatever zone time is held in, which is what makes
    // the closing 'Z' true.
    const sys_time<milliseconds> at{milliseconds(time.toMSecsSinceEpoch())};
    // floor, not a cast, which would round towards zero: 1 ms before 1970 must fall on 1969-12-31
    // with 23:59:59.999 left over, not on 1970-01-01 with a negative rest.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss clock(at - day);
    // Only a year of four digits fits appendPadded(), which also takes no sign; others are written
    // unpadded.
    const int year = int(date.year());
    if (year >= 0 && year <= 9999)
        appendPadded(text, unsigned(year), 4);
    else
        appendInteger(text, year);
    const auto part = [&text](char separator, unsigned value, int width = 2) {
        text += separator;
        appendPadded(text, value, width);
    };
    part('-', unsigned(date.month()));
    part('-', unsigned(date.day()));
    part('T', unsigned(clock.hours().count()));
    part(':', unsigned(clock.minutes().count()));
    part(':', unsigned(clock.seconds().count()));
    // at counts in milliseconds, so the subseconds are 0 to 999: three digits, 7 ms as ".007".
    part('.', unsigned(clock.subseconds().count()), 3);
    text += 'Z';
}
} // namespace

QString isoTime(const QDateTime& time) {
    QByteArray text;
    appendIsoTime(text, time);
    return QString::fromLatin1(text);
}

// Written directly, one per sample, in the layout QJsonDocument gives the
// other messages (compact, the keys in order).
QByteArray measurementMessage(const MeasurementFields& m) {
    // Reserved once so that the many short appends below need not grow the buffer step by step.
    QByteArray text;
    text.reserve(200);
    const auto field = [&text](const char* key, int64_t value) {
        text += key;
        appendInteger(text, value);
    };
    // Each key brings its own brace, comma and quotes. To match the sorted output of compact(), a
    // new field has to go in at its alphabetical place, not at the end.
    field("{\"edges\":", m.edges);
    field(",\"left_px\":", m.leftPx);
    field(",\"right_px\":", m.rightPx);
    field(",\"schema\":", kMessageSchemaVersion);
    field(",\"seq\":", int64_t(m.seq));
    text += m.recording ? ",\"source\":\"recording\"" : ",\"source\":\"run\"";
    text += ",\"time\":\"";
    appendIsoTime(text, m.time);
    text += "\",\"tolerance\":";
    // null stands without quotes, a JSON null and not a word. The strings written here are fixed
    // words and an ISO time, so none needs escaping.
    text += m.tolerance == Tolerance::Unknown ? "null"
            : m.tolerance == Tolerance::In    ? "\"in\""
                                              : "\"out\"";
    field(",\"value_px\":", m.valuePx);
    field(",\"value_um\":", m.valueUm);
    return text + '}';
}

// Built through QJsonDocument, unlike a measurement: publishProfile() holds these to the profile
// interval. The pixel values come from live and the curve from profile, so the caller has to pass
// both from the same cycle.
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

// The counters are cast to qint64 because QJsonValue has no constructor for an unsigned 64-bit
// number.
QByteArray stateMessage(const StateFields& s) {
    QJsonObject object{{QStringLiteral("online"), s.online},
                       {QStringLiteral("activity"), s.activity},
                       {QStringLiteral("link"), s.link},
                       {QStringLiteral("link_text"), s.linkText},
                       {QStringLiteral("device"), s.device},
                       {QStringLiteral("last_seq"), qint64(s.lastSeq)},
                       {QStringLiteral("dropped_total"), qint64(s.droppedTotal)},
                       {QStringLiteral("rejected_total"), qint64(s.rejectedTotal)},
                       {QStringLiteral("broker_stalls"), qint64(s.brokerStalls)},
                       {QStringLiteral("time"), isoTime(s.time)}};
    const auto range = [&object](const char* key, const DroppedRange& r) {
        // An empty range is left out altogether: a consumer finds no "dropped" key rather than one
        // full of zeros.
        if (r.count == 0) return;
        // count can be smaller than the span of the numbers: the publisher joins what it set aside
        // between two reports, so sequences 5 and 9 give count 2, first_seq 5, last_seq 9.
        object.insert(QLatin1String(key),
                      QJsonObject{{QStringLiteral("count"), qint64(r.count)},
                                  {QStringLiteral("first_seq"), qint64(r.firstSeq)},
                                  {QStringLiteral("last_seq"), qint64(r.lastSeq)}});
    };
    range("dropped", s.dropped);
    range("rejected", s.rejected);
    return compact(object);
}

QByteArray parametersMessage(const QDateTime& time, const ParameterBlock& block) {
    return compact({{QStringLiteral("time"), isoTime(time)},
                    {QStringLiteral("para0"), setObject(block, 0)},
                    {QStringLiteral("para1"), setObject(block, 1)}});
}

// Carries no time because the publisher hands it over as the will before it connects; a time in it
// would be that of the start, not of the loss. The text is {"online":false,"schema":1}.
QByteArray offlineMessage() {
    return compact({{QStringLiteral("online"), false}});
}

Tolerance toleranceOf(const ParameterBlock& block, uint16_t valuePx,
                      std::optional<uint16_t> sensorBand, uint16_t ccdvirtpixel) {
    const uint16_t mode = block.para0[HardwareMode];
    // In modes 1 and 3 the band comes from the sensor. Recorded samples are passed without one, so
    // in these modes their tolerance is published as null.
    const bool bandFromSensor = mode == 1 || mode == 3;
    if (bandFromSensor && !sensorBand) return Tolerance::Unknown;
    // The 0 is passed on only in the other modes; the return above has already dealt with a
    // missing band in modes 1 and 3.
    const Limits limits = toleranceLimits(
        block.para0[TeachValue], activeTolerances(block, sensorBand.value_or(0)), ccdvirtpixel);
    // Decided by the display's own colour rule, so that message and screen agree; every colour but
    // the in-tolerance one counts as out.
    return toleranceColour(valuePx, limits) == kInToleranceColour ? Tolerance::In : Tolerance::Out;
}

QString activityName(Activity activity) {
    // Indexed by the enumerator's value: the order must follow enum Activity, and a new activity
    // needs its name here, or the lookup runs past the ten entries.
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
    // Any condition other than the two above is told as not connected, one added later included.
    default:
        return QStringLiteral("not-connected");
    }
}
