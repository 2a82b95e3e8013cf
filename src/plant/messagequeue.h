// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded first-in first-out queue of messages kept in a folder, so that
// what the broker has not yet taken survives a restart of the program. A
// message leaves it only when the broker acknowledged it; when the queue is
// full the oldest messages go first, and push() says which went.
//
// On disk: segment files named by the index of their first message, one
// message a line (queuefiles.h), and a file "head" with the index of the
// oldest message still wanted and the highest sequence number so far.
// Writes are gathered and go out on flush(): no sync to the disk per message.
// A line cut short by a crash is ignored, and a message whose
// acknowledgement had not yet reached "head" is sent again after a restart:
// a consumer may see a sequence number twice, never a gap.
//
// The folder must be the user's or root's and written by no one else, and
// no file in it is opened through a link: otherwise another user could have
// the queue truncate a file of their choosing, or publish lines of their own.
// What the disk refuses stays in memory, as many lines as the queue holds
// messages, and is written when the disk takes it again.
#pragma once

#include "mqttmessages.h"
#include "queuefiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

class MessageQueue {
  public:
    struct Message {
        uint64_t index = 0; // position in the queue's life, from 0
        uint64_t seq = 0;
        QByteArray topic;
        QByteArray payload;
        bool acknowledged = false;
    };

    // Messages per segment file.
    static constexpr uint64_t kSegmentMessages = 8192;

    MessageQueue(QString dir, qint64 limit);
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Creates the folder or reads what an earlier run left in it; the reason
    // when it cannot be used, else empty.
    QString open();
    // What open() found amiss and passed over, in words for the operator:
    // damaged lines among the unacknowledged, a head past every segment.
    QStringList notes() const { return notes_; }
    // Appends a message; the oldest it pushed out of a full queue.
    DroppedRange push(uint64_t seq, const QByteArray& topic, const QByteArray& payload);
    // The oldest message not yet handed out, now handed out; null when none.
    const Message* takeNext();
    // The broker took the message at index.
    void acknowledge(uint64_t index);
    // The connection was lost: what was handed out and not acknowledged is
    // handed out again, in order.
    void rewind();
    // Messages not yet acknowledged.
    qint64 size() const { return qint64(messages_.size()); }
    // Handed out and not yet acknowledged.
    qint64 inFlight() const { return sent_; }
    // The highest sequence number ever pushed into this folder; 0 when none.
    uint64_t lastSeq() const { return lastSeq_; }
    // Of the messages not yet acknowledged, those whose whole line is on the
    // disk: what the next start finds.
    qint64 onDisk() const;
    // Writes what was gathered and the head; false when the disk refused
    // (what it did not take waits in memory for the next flush).
    bool flush();

  private:
    QString readHead(QueueHead& head);
    QString loadSegments(const QueueHead& head);
    QString loadSegment(uint64_t start, uint64_t& end, std::vector<uint64_t>& damaged);
    void keepFrom(uint64_t head, uint64_t end, const std::vector<uint64_t>& damaged);
    QString refusal(const QString& name, int error) const;
    void dropFront();
    void removePassedSegments();
    uint64_t frontIndex() const;
    bool writePending();
    bool openSegment();
    qsizetype linesBytes(uint64_t lines) const;
    bool writeLines(qsizetype bytes);
    void takeWritten(qsizetype bytes);
    void dropPassedPending();
    bool writeHead();
    QString filePath(const QString& name) const;

    QString dir_;
    qint64 limit_;
    std::deque<Message> messages_;
    qint64 sent_ = 0; // messages at the front handed out
    uint64_t nextIndex_ = 0;
    uint64_t lastSeq_ = 0;
    std::deque<uint64_t> segments_; // first index of each segment file, oldest first
    QFile current_;                 // the segment being written
    uint64_t currentStart_ = 0;
    uint64_t currentCount_ = 0; // whole lines in it
    qint64 currentBytes_ = 0;   // their bytes
    uint64_t writtenEnd_ = 0;   // the index after the last line on the disk
    QByteArray pending_;        // lines not yet on the disk, one per index from pendingFirst_
    uint64_t pendingFirst_ = 0;
    bool refused_ = false; // the disk refused the last write
    QFile head_;
    QByteArray headWritten_;
    QStringList notes_;
};
