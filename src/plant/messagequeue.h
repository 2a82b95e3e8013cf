// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded first-in first-out queue of messages kept in a folder, so that
// what the broker has not yet taken survives a restart of the program. A
// message leaves it only when the broker acknowledged it; when the queue is
// full the oldest messages go first, and push() says which went.
//
// On disk: segment files named by the index of their first message, one
// message a line ("SEQ<tab>TOPIC<tab>PAYLOAD"; the payload is compact JSON,
// which holds no tab or line break), and a file "head" with the index of the
// oldest message still wanted and the highest sequence number so far.
// Writes are gathered and go out on flush(): no sync to the disk per message.
// A line cut short by a crash is ignored, and a message whose
// acknowledgement had not yet reached "head" is sent again after a restart:
// a consumer may see a sequence number twice, never a gap.
#pragma once

#include "mqttmessages.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>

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
    // Writes what was gathered and the head; false when the disk refused
    // (the messages then live in memory only).
    bool flush();

  private:
    void load(const QString& headText);
    void loadSegment(uint64_t start, uint64_t head);
    void dropFront();
    void removePassedSegments();
    bool writeHead();
    QString segmentPath(uint64_t start) const;

    QString dir_;
    qint64 limit_;
    std::deque<Message> messages_;
    qint64 sent_ = 0; // messages at the front handed out
    uint64_t nextIndex_ = 0;
    uint64_t lastSeq_ = 0;
    std::deque<uint64_t> segments_; // first index of each segment file, oldest first
    QFile current_;                 // the segment being written
    uint64_t currentCount_ = 0;
    QByteArray pending_;
    QFile head_;
    QByteArray headWritten_;
};
