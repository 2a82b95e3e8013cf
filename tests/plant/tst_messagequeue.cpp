// SPDX-License-Identifier: GPL-3.0-or-later
// The on-disk queue of measurements: order, acknowledgement, what a restart
// finds in the folder, and a full queue that drops its oldest and says so.
#include "plant/messagequeue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {
std::vector<uint64_t> seqs(MessageQueue& queue) {
    std::vector<uint64_t> out;
    queue.rewind();
    while (const MessageQueue::Message* m = queue.takeNext())
        out.push_back(m->seq);
    queue.rewind();
    return out;
}

std::vector<uint64_t> range(uint64_t first, uint64_t last) {
    std::vector<uint64_t> out;
    for (uint64_t s = first; s <= last; ++s)
        out.push_back(s);
    return out;
}

void pushSeqs(MessageQueue& queue, uint64_t first, uint64_t last) {
    for (uint64_t s = first; s <= last; ++s)
        queue.push(s, "p/g/measurement", "{\"seq\":" + QByteArray::number(s) + "}");
}
} // namespace

class TstMessageQueue : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Handed out oldest first; a message leaves only when acknowledged, and
    // an acknowledgement out of order keeps the older ones waiting; after a
    // lost connection the unacknowledged go again, in order.
    void ordersAndWaitsForAcknowledgement() {
        MessageQueue queue(dir.filePath(QStringLiteral("order")), 100);
        QVERIFY(queue.open().isEmpty());
        pushSeqs(queue, 1, 5);
        std::vector<uint64_t> index;
        while (const MessageQueue::Message* m = queue.takeNext()) {
            QCOMPARE(m->seq, uint64_t(index.size() + 1));
            QCOMPARE(m->payload, "{\"seq\":" + QByteArray::number(m->seq) + "}");
            index.push_back(m->index);
        }
        QCOMPARE(index.size(), size_t(5));
        queue.acknowledge(index[2]);
        QCOMPARE(queue.size(), qint64(5));
        queue.acknowledge(index[0]);
        queue.acknowledge(index[1]);
        QCOMPARE(queue.size(), qint64(2));
        queue.rewind();
        QCOMPARE(queue.takeNext()->seq, uint64_t(4));
        QCOMPARE(queue.takeNext()->seq, uint64_t(5));
        QVERIFY(!queue.takeNext());
    }

    // What the next run finds: the unacknowledged in order, the sequence
    // carried on, a line cut short ignored, passed segment files removed.
    void restartRecovers_data() {
        QTest::addColumn<int>("pushed");
        QTest::addColumn<int>("acknowledged");
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("none acknowledged") << 10 << 0 << false;
        QTest::newRow("some acknowledged") << 10 << 4 << false;
        QTest::newRow("all acknowledged") << 10 << 10 << false;
        QTest::newRow("last line cut short") << 10 << 3 << true;
        const int beyond = int(MessageQueue::kSegmentMessages) * 2 + 100;
        QTest::newRow("over three segments") << beyond << beyond - 50 << false;
    }
    void restartRecovers() {
        QFETCH(int, pushed);
        QFETCH(int, acknowledged);
        QFETCH(bool, cutShort);
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        {
            MessageQueue queue(folder, 1000000);
            QVERIFY(queue.open().isEmpty());
            pushSeqs(queue, 1, uint64_t(pushed));
            for (int i = 0; i < acknowledged; ++i)
                queue.acknowledge(queue.takeNext()->index);
            QVERIFY(queue.flush());
        }
        if (cutShort) {
            const QStringList segments = QDir(folder).entryList({"*.queue"}, QDir::Files);
            QFile last(QDir(folder).filePath(segments.last()));
            QVERIFY(last.open(QIODevice::Append));
            last.write("11\tp/g/measurement\t{\"se");
        }
        MessageQueue again(folder, 1000000);
        QVERIFY(again.open().isEmpty());
        QCOMPARE(seqs(again), range(uint64_t(acknowledged) + 1, uint64_t(pushed)));
        QCOMPARE(again.lastSeq(), uint64_t(pushed));
        QVERIFY(QDir(folder).entryList({"*.queue"}, QDir::Files).size() <= 1);
        pushSeqs(again, uint64_t(pushed) + 1, uint64_t(pushed) + 2);
        QVERIFY(again.flush());
        MessageQueue third(folder, 1000000);
        QVERIFY(third.open().isEmpty());
        QCOMPARE(seqs(third), range(uint64_t(acknowledged) + 1, uint64_t(pushed) + 2));
    }

    // A full queue lets its oldest go, handed out or not, and names them;
    // a late acknowledgement of a dropped message changes nothing.
    void fullQueueDropsOldest() {
        MessageQueue queue(dir.filePath(QStringLiteral("full")), 3);
        QVERIFY(queue.open().isEmpty());
        pushSeqs(queue, 1, 3);
        const uint64_t firstIndex = queue.takeNext()->index;
        const DroppedRange one = queue.push(4, "t", "4");
        QCOMPARE(one.count, uint64_t(1));
        QCOMPARE(one.firstSeq, uint64_t(1));
        QCOMPARE(one.lastSeq, uint64_t(1));
        QCOMPARE(queue.inFlight(), qint64(0));
        queue.acknowledge(firstIndex);
        QCOMPARE(seqs(queue), range(2, 4));
        QCOMPARE(queue.push(5, "t", "5").firstSeq, uint64_t(2));
        QCOMPARE(seqs(queue), range(3, 5));
        QVERIFY(queue.flush());
        MessageQueue again(dir.filePath(QStringLiteral("full")), 3);
        QVERIFY(again.open().isEmpty());
        QCOMPARE(seqs(again), range(3, 5));
    }

    // A folder that cannot be made is named.
    void unusableFolderIsReported() {
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        MessageQueue queue(dir.filePath(QStringLiteral("blocker/queue")), 10);
        QVERIFY(queue.open().contains(QStringLiteral("blocker/queue")));
    }
};

QTEST_GUILESS_MAIN(TstMessageQueue)
#include "tst_messagequeue.moc"
