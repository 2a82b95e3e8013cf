// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagequeue.h"

#include "platform/appdir.h"
#include "platform/readfile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kHead = QStringLiteral("head");
// More than two numbers and a space: not a head.
constexpr qint64 kMaxHeadBytes = 64;
} // namespace

MessageQueue::MessageQueue(QString dir, qint64 limit)
    : dir_(std::move(dir)), limit_(std::max<qint64>(1, limit)) {}

MessageQueue::~MessageQueue() {
    flush();
}

QString MessageQueue::filePath(const QString& name) const {
    return QDir(dir_).filePath(name);
}

QString MessageQueue::open() {
    const QString folder = QDir::toNativeSeparators(dir_);
    if (!QDir().mkpath(dir_))
        return QStringLiteral("queue folder %1: cannot be created").arg(folder);
    if (const QString why = folderDistrust(dir_, getuid()); !why.isEmpty())
        return QStringLiteral("queue folder %1: refused, it %2").arg(folder, why);
    QueueHead head;
    QString problem = readHead(head);
    if (problem.isEmpty()) problem = loadSegments(head);
    if (!problem.isEmpty()) {
        head_.close(); // nothing is written to a folder refused
        return problem;
    }
    if (!head_.isOpen()) openRegularFile(filePath(kHead), O_RDWR | O_CREAT | O_NOFOLLOW, head_);
    if (!writeHead()) return QStringLiteral("queue folder %1: cannot be written").arg(folder);
    return {};
}

QString MessageQueue::refusal(const QString& name, int error) const {
    const QString folder = QDir::toNativeSeparators(dir_);
    switch (error) {
    case ReadErrLink:
        return QStringLiteral("queue folder %1: refused, %2 is a symbolic link").arg(folder, name);
    case ReadErrNotFile:
        return QStringLiteral("queue folder %1: refused, %2 is not a regular file")
            .arg(folder, name);
    default:
        return QStringLiteral("queue folder %1: %2 cannot be opened").arg(folder, name);
    }
}

// The head is kept open from here on: it is rewritten in place at each
// flush. A folder without one is new.
QString MessageQueue::readHead(QueueHead& head) {
    const int error = openRegularFile(filePath(kHead), O_RDWR | O_NOFOLLOW, head_);
    if (error == ReadErrOpen && errno == ENOENT) return {};
    if (error != 0) return refusal(kHead, error);
    const QByteArray text = head_.read(kMaxHeadBytes);
    if (text.isEmpty()) return {}; // made, then the program ended before it was written
    if (const std::optional<QueueHead> read = parseQueueHead(text)) {
        head = *read;
        lastSeq_ = head.lastSeq;
        return {};
    }
    notes_ << QStringLiteral("queue folder %1: its head is damaged; the messages on the disk are "
                             "sent again from the oldest")
                  .arg(QDir::toNativeSeparators(dir_));
    return {};
}

// Every whole line of every segment, then what the head names as still wanted.
QString MessageQueue::loadSegments(const QueueHead& head) {
    const QStringList names = QDir(dir_).entryList(
        {QStringLiteral("*.queue")},
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    uint64_t end = 0;
    std::vector<uint64_t> damaged;
    for (const QString& name : names) {
        if (const std::optional<uint64_t> start = parseSegmentFileName(name)) {
            if (QString problem = loadSegment(*start, end, damaged); !problem.isEmpty())
                return problem;
        }
    }
    keepFrom(head.index, end, damaged);
    return {};
}

// A damaged line keeps its place, so that the index of each line is its
// segment's start and its line number, as when it was written.
QString MessageQueue::loadSegment(uint64_t start, uint64_t& end, std::vector<uint64_t>& damaged) {
    const QString name = segmentFileName(start);
    QFile file;
    const int error = openRegularFile(filePath(name), O_RDONLY | O_NOFOLLOW, file);
    if (error != 0) return refusal(name, error);
    segments_.push_back(start);
    SegmentReader reader(file);
    QueueLine line;
    for (SegmentReader::Read read; (read = reader.next(line)) != SegmentReader::Read::End;) {
        const uint64_t index = start + reader.lines() - 1;
        if (reader.lines() > kSegmentMessages) {
            notes_ << QStringLiteral("queue folder %1: %2 holds more lines than a segment does; "
                                     "those past %3 are not read")
                          .arg(QDir::toNativeSeparators(dir_), name)
                          .arg(kSegmentMessages);
            break;
        }
        if (read == SegmentReader::Read::Damaged) {
            damaged.push_back(index);
            continue;
        }
        lastSeq_ = std::max(lastSeq_, line.seq);
        if (messages_.empty() || index > messages_.back().index)
            messages_.push_back(
                {index, line.seq, std::move(line.topic), std::move(line.payload), false});
    }
    // A line cut short keeps its index too: what is written next goes to a
    // segment of its own, never onto the end of that line.
    end = std::max(end, start + std::min(reader.lines(), kSegmentMessages) +
                            (reader.endsCutShort() ? 1 : 0));
    return {};
}

// Drops what lies before the head. A head past the end of every segment
// cannot be the head of these segments: then every line on the disk is
// wanted, since sending one twice is better than losing it.
void MessageQueue::keepFrom(uint64_t head, uint64_t end, const std::vector<uint64_t>& damaged) {
    const QString folder = QDir::toNativeSeparators(dir_);
    if (!segments_.empty() && head > end) {
        notes_ << QStringLiteral("queue folder %1: its head (%2) lies past the end of every "
                                 "segment (%3); the messages on the disk are sent again from "
                                 "the oldest")
                      .arg(folder)
                      .arg(head)
                      .arg(end);
        head = 0;
    }
    messages_.erase(messages_.begin(),
                    std::lower_bound(messages_.begin(), messages_.end(), head,
                                     [](const Message& m, uint64_t i) { return m.index < i; }));
    const auto lost = std::count_if(damaged.begin(), damaged.end(),
                                    [head](uint64_t index) { return index >= head; });
    if (lost > 0)
        notes_ << QStringLiteral("queue folder %1: %2 damaged line(s) among the messages not yet "
                                 "sent are passed over")
                      .arg(folder)
                      .arg(lost);
    nextIndex_ = segments_.empty() ? head : end;
    writtenEnd_ = pendingFirst_ = nextIndex_;
    removePassedSegments();
}

DroppedRange MessageQueue::push(uint64_t seq, const QByteArray& topic, const QByteArray& payload) {
    DroppedRange dropped;
    while (size() >= limit_) {
        const uint64_t s = messages_.front().seq;
        if (dropped.count++ == 0) dropped.firstSeq = s;
        dropped.lastSeq = s;
        dropFront();
    }
    appendQueueLine(pending_, seq, topic, payload);
    messages_.push_back({nextIndex_++, seq, topic, payload, false});
    lastSeq_ = std::max(lastSeq_, seq);
    if (dropped.count > 0) removePassedSegments();
    return dropped;
}

void MessageQueue::dropFront() {
    messages_.pop_front();
    if (sent_ > 0) --sent_;
}

const MessageQueue::Message* MessageQueue::takeNext() {
    if (sent_ >= size()) return nullptr;
    return &messages_[size_t(sent_++)];
}

void MessageQueue::acknowledge(uint64_t index) {
    if (messages_.empty() || index < messages_.front().index) return;
    const uint64_t at = index - messages_.front().index;
    if (at >= uint64_t(sent_)) return;
    messages_[at].acknowledged = true;
    const bool passed = messages_.front().acknowledged;
    while (!messages_.empty() && messages_.front().acknowledged)
        dropFront();
    if (passed) removePassedSegments();
}

void MessageQueue::rewind() {
    sent_ = 0;
}

qint64 MessageQueue::onDisk() const {
    // Every line before pendingFirst_ reached the disk or belongs to a
    // message that has left the queue.
    const auto written = std::lower_bound(messages_.begin(), messages_.end(), pendingFirst_,
                                          [](const Message& m, uint64_t i) { return m.index < i; });
    return qint64(written - messages_.begin());
}

uint64_t MessageQueue::frontIndex() const {
    return messages_.empty() ? nextIndex_ : messages_.front().index;
}

// Segment files whose every message has left the queue; the one being
// written stays.
void MessageQueue::removePassedSegments() {
    const uint64_t front = frontIndex();
    while (!segments_.empty()) {
        const bool last = segments_.size() == 1;
        if (last && current_.isOpen()) break;
        if ((last ? writtenEnd_ : segments_[1]) > front) break;
        QFile::remove(filePath(segmentFileName(segments_.front())));
        segments_.pop_front();
    }
}

bool MessageQueue::writeHead() {
    if (!head_.isOpen()) return false;
    // Never past the lines on the disk: a message the disk refused and the
    // broker then took leaves no gap that the next start would take for a
    // head beyond its segments.
    const QByteArray text = queueHeadText({std::min(frontIndex(), writtenEnd_), lastSeq_});
    if (text == headWritten_) return true;
    // Rewritten in place, without a sync: a head lost to a power cut only
    // sends the remaining segments again.
    const int fd = head_.handle();
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size() ||
        ::ftruncate(fd, text.size()) != 0)
        return false;
    headWritten_ = text;
    return true;
}

bool MessageQueue::flush() {
    const bool written = writePending();
    return writeHead() && written;
}

// The gathered lines, each segment taking at most kSegmentMessages of them.
bool MessageQueue::writePending() {
    if (!head_.isOpen()) return pending_.isEmpty(); // no folder to write to
    if (refused_) dropPassedPending();
    while (!pending_.isEmpty()) {
        if ((!current_.isOpen() || currentCount_ >= kSegmentMessages) && !openSegment()) break;
        if (!writeLines(linesBytes(kSegmentMessages - currentCount_))) break;
    }
    refused_ = !pending_.isEmpty();
    return !refused_;
}

// A new segment at each start, so that nothing is appended to a line an
// earlier run may have left unfinished; it is named by its first line.
bool MessageQueue::openSegment() {
    current_.close();
    // Only the segment just opened can bear this name, and it holds no
    // whole line: the part of one the disk took before it refused goes.
    const int again = pendingFirst_ == currentStart_ && currentCount_ == 0 ? O_TRUNC : 0;
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | again;
    if (openRegularFile(filePath(segmentFileName(pendingFirst_)), flags, current_) != 0)
        return false;
    if (segments_.empty() || segments_.back() != pendingFirst_) segments_.push_back(pendingFirst_);
    currentStart_ = writtenEnd_ = pendingFirst_;
    currentCount_ = 0;
    currentBytes_ = current_.size();
    return true;
}

// The bytes of the first lines of pending_, or all of them.
qsizetype MessageQueue::linesBytes(uint64_t lines) const {
    qsizetype end = 0;
    for (; lines > 0 && end < pending_.size(); --lines)
        end = pending_.indexOf('\n', end) + 1;
    return end;
}

// Writes the first bytes of pending_; false when the disk took less. Of a
// line the disk took only in part, that part is cut off again, so that the
// segment ends in whole lines and the line is written anew later.
bool MessageQueue::writeLines(qsizetype bytes) {
    qsizetype done = 0;
    while (done < bytes) {
        const ssize_t n =
            ::write(current_.handle(), pending_.constData() + done, size_t(bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    const qsizetype whole = done == 0 ? 0 : pending_.lastIndexOf('\n', done - 1) + 1;
    if (whole < done && ::ftruncate(current_.handle(), currentBytes_ + whole) != 0)
        current_.close();
    takeWritten(whole);
    return done == bytes;
}

void MessageQueue::takeWritten(qsizetype bytes) {
    const uint64_t lines = uint64_t(QByteArrayView(pending_).first(bytes).count('\n'));
    currentBytes_ += bytes;
    currentCount_ += lines;
    pendingFirst_ += lines;
    writtenEnd_ = currentStart_ + currentCount_;
    if (bytes == pending_.size())
        pending_.resize(0); // keeps its room for the next gathering
    else
        pending_.remove(0, bytes);
}

// While the disk refuses, the lines of messages that left the queue (taken
// by the broker, or pushed out of a full queue) need not reach it: memory
// then holds no more lines than the queue holds messages.
void MessageQueue::dropPassedPending() {
    const uint64_t front = frontIndex();
    qsizetype bytes = 0;
    uint64_t lines = 0;
    while (pendingFirst_ + lines < front && bytes < pending_.size()) {
        bytes = pending_.indexOf('\n', bytes) + 1;
        ++lines;
    }
    if (lines == 0) return;
    pending_.remove(0, bytes);
    pendingFirst_ += lines;
    // The lines left no longer follow the segment's last one.
    current_.close();
    removePassedSegments();
}
