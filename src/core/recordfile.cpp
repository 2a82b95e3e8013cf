// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordfile.h"
#include "numbertext.h"

#include <QLocale>
#include <QString>

namespace {
constexpr char kLineEnd[] = "\r\n";

// The texts are written in Latin-1, so that the micro sign is one byte.
QByteArray latin1(const char16_t* text) {
    return QString::fromUtf16(text).toLatin1();
}

// Shortest text that reads back to the same value, never in exponent form.
QByteArray realText(double value) {
    return QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
}
} // namespace

QByteArray recordHeaderLabel(int line) {
    static const char16_t* const labels[] = {u"Date:\t",
                                             u"Time:\t",
                                             u"Time-Increment[s]:\t",
                                             u"Number of Samples:\t",
                                             u"Offset-Value [µm]:\t",
                                             u"Slope-Value [µm/pixel]:\t"};
    return line >= 1 && line <= 6 ? latin1(labels[line - 1]) : QByteArray();
}

QByteArray recordColumnHeader(int mode) {
    if (mode == RecSensorEdges) return latin1(u"M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\r\n");
    if (mode == RecSensorMicrons) return latin1(u"M-VAL[µm]\tM-VALUE\tEDGES\r\n");
    return latin1(u"M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n");
}

QByteArray recordHeader(const RecordHeader& header) {
    // In external-trigger mode the header always names 32000 samples; the
    // recording itself still ends at the samples field. The field is unsigned
    // and is written so, also above 32767.
    const unsigned samples = header.mode == RecExtTrigger ? 32000u : header.samples;
    const float slope = float(header.umSlope / 1024.0);
    const QByteArray values[] = {header.start.toString(QLatin1String(kRecordDateFormat)).toLatin1(),
                                 header.start.toString(QLatin1String(kRecordTimeFormat)).toLatin1(),
                                 realText(header.increment),
                                 QByteArray::number(samples),
                                 QByteArray::number(qint64(header.umOffset) - 32767),
                                 realText(slope)};
    QByteArray text;
    for (int line = 1; line <= 6; ++line)
        text += recordHeaderLabel(line) + values[line - 1] + kLineEnd;
    text += recordColumnHeader(header.mode);
    return text;
}

QByteArray recordRow(const RecordSample& sample) {
    // umValue is written as a signed number: a line whose offset is negative
    // gives negative micrometres for the narrowest shadows.
    QByteArray row;
    row.reserve(40);
    for (const int64_t value : {int64_t(sample.Mvalue), int64_t(sample.Ledge),
                                int64_t(sample.Redge), int64_t(sample.edcnt)}) {
        appendInteger(row, value);
        row += '\t';
    }
    appendInteger(row, int32_t(sample.umValue));
    return row + kLineEnd;
}

RecordSample recorderSample(const std::array<uint16_t, 16>& words) {
    return {words[0], words[1], words[2], words[5], (uint32_t(words[4]) << 16) | words[3]};
}

RecTime CalcRecTime(uint64_t seconds) {
    const uint64_t days = seconds / 86400;
    const uint64_t rest = seconds % 86400;
    return {uint32_t(days), uint16_t(rest / 3600), uint16_t(rest % 3600 / 60), uint16_t(rest % 60)};
}

uint64_t expectedRecSeconds(uint16_t samples, double increment) {
    const double seconds = samples * increment;
    // Also false for NaN; the upper bound keeps the conversion defined.
    if (!(seconds > 0.0)) return 0;
    return seconds < 1e18 ? uint64_t(seconds) : uint64_t(1e18);
}
