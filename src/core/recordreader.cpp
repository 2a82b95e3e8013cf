// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordreader.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
QByteArrayView withoutLineEnd(QByteArrayView line) {
    // Only CR and LF are removed. Tabs at the end stay, so that takeRow still sees an empty last
    // column.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The header as written, in Latin-1; a file saved again as UTF-8 spells the
// micro sign in two bytes.
QByteArray asLatin1(QByteArrayView text) {
    return text.toByteArray().replace("\xC2\xB5", "\xB5");
}

// A whole number within the limits, or none.
std::optional<int64_t> wholeNumber(QByteArrayView text, int64_t lowest, int64_t highest) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Both limits are included. Empty text and numbers too long for 64 bits have already cleared
    // ok.
    if (!ok || value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<double> realNumber(QByteArrayView text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
} // namespace

// Sorts one line into header, sample, skipped or bad. Lines have to come in file order and one at
// a time, because the running count alone decides which header line is expected.
RecordReader::Line RecordReader::take(QByteArrayView line) {
    // Counted before anything else, as report() uses this count as the line number.
    ++lines;
    const QByteArrayView text = withoutLineEnd(line);
    // After a broken header nothing more is parsed, reported or added to the bad rows, so the
    // first message remains the one that explains the refusal.
    if (broken) return Line::Bad;
    // The length is that of the raw line, its line end included.
    if (line.size() > kMaxLineBytes) return takeLongLine();
    if (lines <= kHeaderLines) {
        broken = !takeHeader(text);
        return broken ? Line::Bad : Line::Header;
    }
    // Comes after the header test, so a blank line among the header lines is not skipped but
    // breaks the file.
    if (text.trimmed().isEmpty()) return Line::Skipped;
    if (takeRow(text)) {
        ++good;
        return Line::Sample;
    }
    ++bad;
    return Line::Bad;
}

RecordReader::Line RecordReader::takeLongLine() {
    const QString message = QStringLiteral("a line longer than %1 bytes").arg(kMaxLineBytes);
    // Within the header an overlong line refuses the whole file; further on it costs just that one
    // row.
    if (lines <= kHeaderLines) {
        broken = true;
        report(QStringLiteral("not a record file: ") + message);
    } else {
        ++bad;
        report(message);
    }
    return Line::Bad;
}

bool RecordReader::takeHeader(QByteArrayView text) {
    const int line = int(lines);
    if (line == kHeaderLines) return takeColumns(text);
    const QByteArray label = recordHeaderLabel(line);
    const QByteArray latin1 = asLatin1(text);
    // The label includes its tab, so "Date:" followed by a space does not match. The messages chop
    // that tab off.
    if (!latin1.startsWith(label)) {
        report(QStringLiteral("not a record file: the line does not begin with \"%1\"")
                   .arg(QString::fromLatin1(label.chopped(1))));
        return false;
    }
    // The value is a view into latin1, which therefore has to stay alive during the call.
    if (takeHeaderValue(line, QByteArrayView(latin1).sliced(label.size()))) return true;
    report(
        QStringLiteral("unreadable value after \"%1\"").arg(QString::fromLatin1(label.chopped(1))));
    return false;
}

bool RecordReader::takeHeaderValue(int line, QByteArrayView value) {
    const QString text = QString::fromLatin1(value.trimmed());
    switch (line) {
    case 1:
        date = QDate::fromString(text, QLatin1String(kRecordDateFormat));
        return date.isValid();
    case 2: {
        const QTime time = QTime::fromString(text, QLatin1String(kRecordTimeFormat));
        head.start = QDateTime(date, time);
        return time.isValid();
    }
    case 3:
        // -1 stands for unreadable text, so one test refuses both that and negative increments;
        // zero is accepted.
        head.increment = realNumber(value).value_or(-1.0);
        return head.increment >= 0.0;
    case 4: {
        // Written unsigned; a 16-bit signed count above 32767 reads negative.
        const auto samples = wholeNumber(value, -32768, 65535);
        // The cast undoes the signed reading: -25536 becomes 40000.
        if (samples) head.samples = uint16_t(*samples);
        return samples.has_value();
    }
    case 5: {
        // Reverses recordHeader, which writes umOffset - 32767. The limits are the texts of 0 and
        // UINT32_MAX, so the sum always fits 32 bits: -767 gives 32000.
        const auto offset = wholeNumber(value, -32767, int64_t(UINT32_MAX) - 32767);
        if (offset) head.umOffset = uint32_t(*offset + 32767);
        return offset.has_value();
    }
    default: {
        // Single precision: um-Slope comes back exactly below 2^24; the
        // largest words round up beyond 32 bits and are taken as the largest.
        const auto slope = realNumber(value);
        if (!slope || *slope < 0.0) return false;
        // Rounded, as the text need not be an exact multiple of 1/1024. The largest word is
        // written as 4194304, which times 1024 is 4294967296, one too many for 32 bits; hence the
        // minimum before the cast.
        head.umSlope = uint32_t(std::llround(std::min(*slope * 1024.0, double(UINT32_MAX))));
        return true;
    }
    }
}

bool RecordReader::takeColumns(QByteArrayView text) {
    // take() has removed the line end, while recordColumnHeader includes it.
    const QByteArray columns = asLatin1(text) + "\r\n";
    for (int mode : {RecSensorEdges, RecSensorMicrons, RecPolled}) {
        if (columns != recordColumnHeader(mode)) continue;
        head.mode = mode == RecPolled && head.samples == 32000 ? RecExtTrigger : mode;
        return true;
    }
    report(QStringLiteral("not a record file: unknown column header"));
    return false;
}

bool RecordReader::takeRow(QByteArrayView text) {
    constexpr int64_t wordMax = std::numeric_limits<uint16_t>::max();
    constexpr int64_t limits[5][2] = {
        {0, wordMax},
        {0, wordMax},
        {0, wordMax},
        {0, wordMax},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}};
    int64_t values[5];
    for (int column = 0; column < 5; ++column) {
        const qsizetype tab = text.indexOf('\t');
        const bool lastColumn = column == 4;
        // The first four columns need a tab after them and the fifth must have none, so rows with
        // four and with six columns both fail here.
        if ((tab < 0) != lastColumn) {
            report(QStringLiteral("a row holds five numbers separated by tabs"));
            return false;
        }
        const auto value =
            wholeNumber(lastColumn ? text : text.first(tab), limits[column][0], limits[column][1]);
        if (!value) {
            report(QStringLiteral("column %1 is not a whole number in range").arg(column + 1));
            return false;
        }
        values[column] = *value;
        if (!lastColumn) text = text.sliced(tab + 1);
    }
    // Set only once all five columns are good, so a bad row leaves the previous sample in place.
    // The micrometres go back to their unsigned form: -767 becomes 4294966529.
    last = {uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]), uint16_t(values[3]),
            uint32_t(int32_t(values[4]))};
    return true;
}

bool RecordReader::finish() {
    // To be called after the last line. A header that is already broken has its message, so no
    // second one is added.
    if (lines < kHeaderLines && !broken) {
        // The error is the header line that is missing.
        broken = true;
        ++lines;
        report(QStringLiteral("not a record file: the header ends early"));
    }
    return headerComplete();
}

void RecordReader::report(const QString& message) {
    // The list is capped so that a file full of bad rows cannot fill the memory; the count of bad
    // rows goes on regardless.
    if (listed.size() < kListedErrors) listed.push_back({lines, message});
}

namespace {
// Reads on to the end of a line that did not fit the buffer.
void skipRestOfLine(QIODevice& device, char* buffer, qint64 size) {
    for (;;) {
        const qint64 n = device.readLine(buffer, size);
        if (n <= 0 || buffer[n - 1] == '\n') return;
    }
}
} // namespace

// Feeds the device to the reader line by line and hands on each sample at once, so samples may
// have been delivered before a later row turns out bad.
bool readRecord(QIODevice& device, RecordReader& reader,
                const std::function<void(const RecordSample&)>& sampleRead) {
    // One byte beyond the limit tells a line at the limit from a longer one;
    // readLine() keeps one more for its terminating zero.
    std::array<char, RecordReader::kMaxLineBytes + 2> buffer;
    // A broken header ends the reading, so a large foreign file is not read through.
    while (!reader.headerBroken()) {
        const qint64 n = device.readLine(buffer.data(), qint64(buffer.size()));
        // Even a blank line holds its line feed, so zero or less means the end or a read error.
        if (n <= 0) break;
        // The rest is skipped so that it is not taken for further lines. This overwrites the
        // buffer, but n still exceeds the limit and take() refuses the line by its length, not its
        // content.
        if (n > RecordReader::kMaxLineBytes && buffer[size_t(n - 1)] != '\n')
            skipRestOfLine(device, buffer.data(), qint64(buffer.size()));
        if (reader.take(QByteArrayView(buffer.data(), n)) == RecordReader::Line::Sample)
            sampleRead(reader.sample());
    }
    return reader.finish();
}
