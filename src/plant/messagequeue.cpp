// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagequeue.h"

#include "core/numbertext.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace {
const QString kHead = QStringLiteral("head");
const QString kSuffix = QStringLiteral(".queue");
} // namespace

MessageQueue::MessageQueue(QString dir, qint64 limit)
    : dir_(std::move(dir)), limit_(std::max<qint64>(1, limit)) {}

MessageQueue::~MessageQueue() {
    flush();
}

QString MessageQueue::segmentPath(uint64_t start) const {
    return QDir(dir_).filePath(
        QStringLiteral("%1%2").arg(start, 20, 10, QLatin1Char('0')).arg(kSuffix));
}

QString MessageQueue::open() {
    if (!QDir().mkpath(dir_)) return QStringLiteral("queue folder %1: cannot be created").arg(dir_);
    QFile head(QDir(dir_).filePath(kHead));
    QString headText;
    if (head.open(QIODevice::ReadOnly)) headText = QString::fromLatin1(head.readAll());
    load(headText);
    if (!writeHead()) return QStringLiteral("queue folder %1: cannot be written").arg(dir_);
    return {};
}

// What the head names as still wanted, from every segment not yet passed.
void MessageQueue::load(const QString& headText) {
    const QStringList words = headText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const uint64_t head = words.size() == 2 ? words[0].toULongLong() : 0;
    if (words.size() == 2) lastSeq_ = words[1].toULongLong();
    QStringList names = QDir(dir_).entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        bool ok = false;
        const uint64_t start = name.chopped(kSuffix.size()).toULongLong(&ok);
        if (ok) loadSegment(start, head);
    }
    nextIndex_ = std::max(nextIndex_, head);
    removePassedSegments();
}

void MessageQueue::loadSegment(uint64_t start, uint64_t head) {
    QFile file(segmentPath(start));
    if (!file.open(QIODevice::ReadOnly)) return;
    segments_.push_back(start);
    const QByteArray text = file.readAll();
    uint64_t index = start;
    qsizetype from = 0;
    // Only whole lines: the last one may have been cut short.
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
        const QList<QByteArray> fields = text.mid(from, end - from).split('\t');
        from = end + 1;
        if (fields.size() != 3) continue;
        const uint64_t seq = fields[0].toULongLong();
        lastSeq_ = std::max(lastSeq_, seq);
        if (index >= head && (messages_.empty() || index > messages_.back().index))
            messages_.push_back({index, seq, fields[1], fields[2], false});
        ++index;
    }
    nextIndex_ = std::max(nextIndex_, index);
}

DroppedRange MessageQueue::push(uint64_t seq, const QByteArray& topic, const QByteArray& payload) {
    DroppedRange dropped;
    while (size() >= limit_) {
        const uint64_t s = messages_.front().seq;
        if (dropped.count++ == 0) dropped.firstSeq = s;
        dropped.lastSeq = s;
        dropFront();
    }
    // A new segment at each start, so that nothing is appended to a line
    // an earlier run may have left unfinished.
    if (!current_.isOpen() || currentCount_ >= kSegmentMessages) {
        flush();
        current_.close();
        current_.setFileName(segmentPath(nextIndex_));
        current_.open(QIODevice::WriteOnly | QIODevice::Append);
        segments_.push_back(nextIndex_);
        currentCount_ = 0;
    }
    appendInteger(pending_, int64_t(seq));
    pending_ += '\t';
    pending_ += topic;
    pending_ += '\t';
    pending_ += payload;
    pending_ += '\n';
    ++currentCount_;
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

// Segment files whose every message has left the queue; the one being
// written stays.
void MessageQueue::removePassedSegments() {
    const uint64_t front = messages_.empty() ? nextIndex_ : messages_.front().index;
    while (!segments_.empty()) {
        const bool last = segments_.size() == 1;
        if (last && current_.isOpen()) break;
        if ((last ? nextIndex_ : segments_[1]) > front) break;
        QFile::remove(segmentPath(segments_.front()));
        segments_.pop_front();
    }
}

bool MessageQueue::writeHead() {
    const uint64_t front = messages_.empty() ? nextIndex_ : messages_.front().index;
    const QByteArray text = QByteArray::number(front) + ' ' + QByteArray::number(lastSeq_) + '\n';
    if (text == headWritten_) return true;
    // Rewritten in place through the file kept open, without a sync: a head
    // lost to a power cut only sends the remaining segments again.
    if (!head_.isOpen()) {
        head_.setFileName(QDir(dir_).filePath(kHead));
        if (!head_.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    }
    if (!head_.seek(0) || head_.write(text) != text.size() || !head_.resize(text.size()))
        return false;
    headWritten_ = text;
    return true;
}

bool MessageQueue::flush() {
    bool ok = true;
    if (!pending_.isEmpty()) {
        // What cannot be written stays in memory only, until the broker has it.
        ok = current_.isOpen() && current_.write(pending_) == pending_.size() && current_.flush();
        pending_.resize(0); // keeps its room for the next gathering
    }
    return writeHead() && ok;
}
