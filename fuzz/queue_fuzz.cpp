// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the message queue's reader as a segment's content
// and holds it to the plain split at line breaks: a line is whole exactly
// when it parses and keeps within the line limit, a whole line writes back
// as the same message, and bytes after the last line break are a line cut
// short. The same bytes, as a head and as a segment's file name, read back
// the same from the text written for them.
#include "plant/queuefiles.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {
// Small, so that short inputs hold over-long lines too.
constexpr qsizetype kLineLimit = 48;

void checkWritesBack(const QueueLine& line) {
    QByteArray text;
    appendQueueLine(text, line.seq, line.topic, line.payload);
    if (!text.endsWith('\n') || parseQueueLine(QByteArrayView(text).chopped(1)) != line)
        __builtin_trap();
}

void checkReader(const QByteArray& text) {
    QBuffer device;
    device.setData(text);
    device.open(QIODevice::ReadOnly);
    SegmentReader reader(device, kLineLimit);
    qsizetype from = 0;
    QueueLine line;
    for (SegmentReader::Read read; (read = reader.next(line)) != SegmentReader::Read::End;) {
        const qsizetype end = text.indexOf('\n', from);
        if (end < 0) __builtin_trap();
        const QByteArrayView piece = QByteArrayView(text).sliced(from, end - from);
        from = end + 1;
        const std::optional<QueueLine> parsed =
            piece.size() <= kLineLimit ? parseQueueLine(piece) : std::nullopt;
        if ((read == SegmentReader::Read::Whole) != parsed.has_value()) __builtin_trap();
        if (parsed && *parsed != line) __builtin_trap();
        if (parsed) checkWritesBack(line);
    }
    if (text.indexOf('\n', from) >= 0 || reader.lines() != uint64_t(text.count('\n')) ||
        reader.endsCutShort() != (from < text.size()))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    checkReader(text);
    if (const std::optional<QueueLine> line = parseQueueLine(text)) checkWritesBack(*line);
    if (const std::optional<QueueHead> head = parseQueueHead(text))
        if (parseQueueHead(queueHeadText(*head)) != head) __builtin_trap();
    if (const std::optional<uint64_t> start = parseSegmentFileName(QString::fromLatin1(text)))
        if (parseSegmentFileName(segmentFileName(*start)) != start) __builtin_trap();
    return 0;
}
