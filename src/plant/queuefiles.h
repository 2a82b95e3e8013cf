// SPDX-License-Identifier: GPL-3.0-or-later
// The message queue's files as text: a segment's name ("<20-digit index of
// its first message>.queue"), a message's line ("SEQ<tab>TOPIC<tab>PAYLOAD"
// and a line break), the head ("INDEX LASTSEQ" and a line break), and a
// reader that takes a segment's lines one at a time.
//
// The folder is the program's own, yet what lies in it may have been cut
// short by a crash, damaged on the disk or edited by hand: every piece is
// checked here, and a line that does not parse is a damaged line. A damaged
// line still takes its place, so that the messages after it keep their index.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

class QIODevice;

// The longest line the queue writes and reads: a topic at MQTT's bound of
// 65535 bytes, a sequence number and a measurement fit with room to spare.
constexpr qsizetype kMaxQueueLineBytes = 128 * 1024;

struct QueueLine {
    uint64_t seq = 0;
    QByteArray topic;
    QByteArray payload;
    bool operator==(const QueueLine&) const = default;
};

struct QueueHead {
    uint64_t index = 0;   // the oldest message still wanted
    uint64_t lastSeq = 0; // the highest sequence number so far
    bool operator==(const QueueHead&) const = default;
};

// Appends the message's line with its line break.
void appendQueueLine(QByteArray& text, uint64_t seq, QByteArrayView topic, QByteArrayView payload);
// One line, without its line break; nothing when it is damaged: a sequence
// number that is not 1 to 20 decimal digits within 64 bits, a topic that is
// empty, not UTF-8, or holds a NUL or a wildcard ('+', '#'), an empty
// payload, a field too many or too few, or a line break anywhere.
std::optional<QueueLine> parseQueueLine(QByteArrayView line);

QByteArray queueHeadText(const QueueHead& head);
// The head file's text; nothing unless it is two such numbers, one space
// apart, with or without the line break.
std::optional<QueueHead> parseQueueHead(QByteArrayView text);

QString segmentFileName(uint64_t start);
// The index a segment's file name starts at; nothing for another name.
std::optional<uint64_t> parseSegmentFileName(QStringView name);

// Reads a segment's lines in order, holding at most one line of at most
// maxLineBytes and one read's worth beyond it: a longer line is passed over
// to its line break and counts as damaged, so a huge or sparse file costs
// time to read, never its size in memory.
class SegmentReader {
  public:
    enum class Read { Whole, Damaged, End };

    SegmentReader(QIODevice& device, qsizetype maxLineBytes = kMaxQueueLineBytes);
    // The next line: Whole (then in line) or Damaged; End when no line
    // break follows, and then any bytes left over were a line cut short.
    Read next(QueueLine& line);
    // Lines taken so far, whole and damaged: the next line's place.
    uint64_t lines() const { return lines_; }
    // The segment ended in a line without its line break.
    bool endsCutShort() const { return cutShort_; }

  private:
    bool fill();

    QIODevice& device_;
    qsizetype maxLineBytes_;
    QByteArray buffer_;
    qsizetype from_ = 0;     // start of the line being read
    qsizetype searched_ = 0; // bytes before this hold no line break
    bool overLong_ = false;  // passing over a line longer than allowed
    bool cutShort_ = false;
    uint64_t lines_ = 0;
};
