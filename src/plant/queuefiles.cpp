// SPDX-License-Identifier: GPL-3.0-or-later
#include "queuefiles.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>

namespace {
// Turns queued messages, the queue's head and segment file names into text and back, and reads a
// segment's lines piece by piece from a device. Every number read passes through one strict
// parser, and anything malformed comes back as an empty optional. The reader alternates between
// searching its buffer for a line break and refilling it, handing each complete line to the line
// parser. Its two offsets must move together with the buffer.
constexpr qsizetype kIndexDigits = 20;
constexpr QStringView kSegmentSuffix = u".queue";
// Bytes taken from the file at a time.
constexpr qsizetype kReadChunk = 64 * 1024;

// 1 to 20 decimal digits, nothing else, within 64 bits.
std::optional<uint64_t> decimal(QByteArrayView text) {
    if (text.isEmpty() || text.size() > kIndexDigits) return {};
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Twenty nines pass the length check but overflow 64 bits, which from_chars reports as an
    // error; "12a" stops at the a, short of end.
    if (error != std::errc() || at != end) return {};
    return value;
}

void appendDecimal(QByteArray& text, uint64_t value) {
    char digits[kIndexDigits];
    // 20 digits hold every 64-bit number.
    const char* end = std::to_chars(digits, digits + kIndexDigits, value).ptr;
    // to_chars writes no terminating NUL, so the length comes from the end it returns.
    text.append(digits, end - digits);
}

// A topic a message may be published under.
bool publishableTopic(QByteArrayView topic) {
    return !topic.isEmpty() && topic.isValidUtf8() && !topic.contains('\0') &&
           !topic.contains('+') && !topic.contains('#');
}
} // namespace

// Fields go in unchecked and unescaped: the caller must keep tabs and line breaks out of both,
// since a line break would split the message into two lines and shift the index of those after it.
void appendQueueLine(QByteArray& text, uint64_t seq, QByteArrayView topic, QByteArrayView payload) {
    appendDecimal(text, seq);
    text += '\t';
    text += topic;
    text += '\t';
    text += payload;
    text += '\n';
}

std::optional<QueueLine> parseQueueLine(QByteArrayView line) {
    if (line.contains('\n')) return {};
    const qsizetype first = line.indexOf('\t');
    const qsizetype second = first < 0 ? -1 : line.indexOf('\t', first + 1);
    if (second < 0) return {};
    const QByteArrayView topic = line.sliced(first + 1, second - first - 1);
    const QByteArrayView payload = line.sliced(second + 1);
    const std::optional<uint64_t> seq = decimal(line.first(first));
    if (!seq || !publishableTopic(topic) || payload.isEmpty() || payload.contains('\t')) return {};
    return QueueLine{*seq, topic.toByteArray(), payload.toByteArray()};
}

QByteArray queueHeadText(const QueueHead& head) {
    QByteArray text;
    appendDecimal(text, head.index);
    text += ' ';
    appendDecimal(text, head.lastSeq);
    text += '\n';
    return text;
}

std::optional<QueueHead> parseQueueHead(QByteArrayView text) {
    if (text.endsWith('\n')) text.chop(1);
    const qsizetype space = text.indexOf(' ');
    if (space < 0) return {};
    const std::optional<uint64_t> index = decimal(text.first(space));
    // A second space lands in this part and makes decimal refuse it.
    const std::optional<uint64_t> lastSeq = decimal(text.sliced(space + 1));
    if (!index || !lastSeq) return {};
    return QueueHead{*index, *lastSeq};
}

// Zero padding makes name order equal numeric order: 42 gives 18 zeros, then 42.queue.
QString segmentFileName(uint64_t start) {
    return QStringLiteral("%1%2")
        .arg(start, int(kIndexDigits), 10, QLatin1Char('0'))
        .arg(kSegmentSuffix);
}

std::optional<uint64_t> parseSegmentFileName(QStringView name) {
    if (name.size() != kIndexDigits + kSegmentSuffix.size() || !name.endsWith(kSegmentSuffix))
        return {};
    const QByteArray digits = name.first(kIndexDigits).toLatin1();
    return decimal(digits);
}

// The device is held by reference and must outlive the reader. A limit below 1 is raised to 1, so
// that fill always asks for some bytes.
SegmentReader::SegmentReader(QIODevice& device, qsizetype maxLineBytes)
    : device_(device), maxLineBytes_(std::max<qsizetype>(1, maxLineBytes)) {}

SegmentReader::Read SegmentReader::next(QueueLine& line) {
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', searched_);
        if (end >= 0) {
            const QByteArrayView text = QByteArrayView(buffer_).sliced(from_, end - from_);
            // After an overlong line only its tail is in the buffer, perhaps short enough to
            // parse, so the flag decides too.
            const bool overLong = overLong_ || text.size() > maxLineBytes_;
            std::optional<QueueLine> parsed;
            if (!overLong) parsed = parseQueueLine(text);
            from_ = searched_ = end + 1;
            overLong_ = false;
            ++lines_;
            if (!parsed) return Read::Damaged;
            line = std::move(*parsed);
            return Read::Whole;
        }
        searched_ = buffer_.size();
        if (searched_ - from_ > maxLineBytes_) {
            // Too long to be a line of the queue: what is held of it goes,
            // and the rest is passed over up to its line break.
            overLong_ = true;
            buffer_.resize(0);
            from_ = searched_ = 0;
        }
        if (!fill()) {
            // An overlong line may have left the buffer empty, yet it still lacked its break.
            cutShort_ = overLong_ || from_ < buffer_.size();
            return Read::End;
        }
    }
}

// Drops the consumed bytes, then appends one read; with from_ 100 and searched_ 130 they become 0
// and 30. A read error ends the segment just as the end of data does.
bool SegmentReader::fill() {
    if (from_ > 0) {
        buffer_.remove(0, from_);
        searched_ -= from_;
        from_ = 0;
    }
    const qsizetype held = buffer_.size();
    const qsizetype chunk = std::min(kReadChunk, maxLineBytes_ + 1);
    buffer_.resize(held + chunk);
    const qint64 got = device_.read(buffer_.data() + held, chunk);
    buffer_.resize(held + qsizetype(std::max<qint64>(got, 0)));
    return got > 0;
}
