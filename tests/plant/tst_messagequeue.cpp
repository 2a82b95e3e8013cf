// SPDX-License-Identifier: GPL-3.0-or-later
// The on-disk queue of measurements: order, acknowledgement, what a restart
// finds in the folder, damaged lines and heads, a full queue that drops its
// oldest and says so, a full disk, and a folder within other users' reach.
#include "plant/messagequeue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

QByteArray line(uint64_t seq) {
    return QByteArray::number(seq) + "\tp/g/measurement\t{\"seq\":" + QByteArray::number(seq) +
           "}\n";
}

void pushSeqs(MessageQueue& queue, uint64_t first, uint64_t last) {
    for (uint64_t s = first; s <= last; ++s)
        queue.push(s, "p/g/measurement", "{\"seq\":" + QByteArray::number(s) + "}");
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString segmentPath(const QString& folder, uint64_t start) {
    return QDir(folder).filePath(QStringLiteral("%1.queue").arg(start, 20, 10, QLatin1Char('0')));
}

// Files in this process may grow to at most a given size while it lives: a
// disk that is full for the queue alone. Writes beyond fail with EFBIG
// rather than end the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        set(bytes);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &saved_); }
    void set(rlim_t bytes) {
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// The peak of this process's resident memory so far, in KiB.
long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

    // A damaged line (one that does not parse, or longer than any line the
    // queue writes) keeps its place, so that the lines after it keep their
    // index and the head still means what it did. A head that cannot be
    // meant is told, and then every whole line on the disk is sent again.
    void damagedLinesKeepTheirPlace_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("damagedSeq");
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("noted");
        const QByteArray head("50 60\n");
        QTest::newRow("garbage before the head")
            << head << 10 << QByteArray("garbage") << 51 << false;
        QTest::newRow("no topic before the head")
            << head << 10 << QByteArray("10\t\t{\"seq\":10}") << 51 << false;
        QTest::newRow("NUL bytes before the head")
            << head << 10 << QByteArray(300, '\0') << 51 << false;
        QTest::newRow("over-long line before the head")
            << head << 10 << QByteArray(kMaxQueueLineBytes + 1, 'x') << 51 << false;
        QTest::newRow("garbage after the head")
            << head << 55 << QByteArray("garbage") << 51 << true;
        QTest::newRow("head past every segment")
            << QByteArray("500 60\n") << 10 << QByteArray("garbage") << 1 << true;
        QTest::newRow("head damaged") << QByteArray("5O 60\n") << 0 << QByteArray() << 1 << true;
    }
    void damagedLinesKeepTheirPlace() {
        QFETCH(QByteArray, head);
        QFETCH(int, damagedSeq);
        QFETCH(QByteArray, damage);
        QFETCH(int, first);
        QFETCH(bool, noted);
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        QByteArray text;
        std::vector<uint64_t> expected;
        for (int s = 1; s <= 60; ++s) {
            text += s == damagedSeq ? damage + '\n' : line(uint64_t(s));
            if (s >= first && s != damagedSeq) expected.push_back(uint64_t(s));
        }
        QVERIFY(writeFile(segmentPath(folder, 0), text));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("head")), head));
        {
            MessageQueue queue(folder, 1000);
            QVERIFY(queue.open().isEmpty());
            QCOMPARE(seqs(queue), expected);
            QCOMPARE(queue.lastSeq(), uint64_t(60));
            QCOMPARE(!queue.notes().isEmpty(), noted);
            if (noted)
                QVERIFY2(queue.notes().first().contains(folder), qPrintable(queue.notes().first()));
            pushSeqs(queue, 61, 62);
        }
        // What is pushed after them takes places of its own.
        expected.push_back(61);
        expected.push_back(62);
        MessageQueue again(folder, 1000);
        QVERIFY(again.open().isEmpty());
        QCOMPARE(seqs(again), expected);
    }

    // A huge segment, here a sparse one, costs time to read and not its size
    // in memory; the segments after it are read as well.
    void hugeSegmentReadsInBoundedMemory() {
        const QString folder = dir.filePath(QStringLiteral("huge"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(segmentPath(folder, 0), line(1) + line(2)));
        QFile huge(segmentPath(folder, 2));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(256) << 20));
        huge.close();
        QVERIFY(writeFile(segmentPath(folder, 3), line(3) + line(4)));
        const long before = peakKib();
        MessageQueue queue(folder, 1000);
        QVERIFY(queue.open().isEmpty());
        const long grown = peakKib() - before;
        QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 KiB more memory").arg(grown)));
        QCOMPARE(seqs(queue), range(1, 4));
    }

    // What the disk refuses waits in memory and is written when it takes it
    // again; what the queue counts as on the disk is there for the next start
    // in whole lines, and acknowledgements meanwhile leave a head that the
    // next start takes as it is.
    void refusedWritesWaitInMemory_data() {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("spaceReturns");
        QTest::newRow("space returns") << false << true;
        QTest::newRow("program ends while refused") << false << false;
        QTest::newRow("broker takes them, space returns") << true << true;
        QTest::newRow("broker takes them, program ends") << true << false;
    }
    void refusedWritesWaitInMemory() {
        QFETCH(bool, taken);
        QFETCH(bool, spaceReturns);
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        qint64 kept = 0;
        qint64 refusedAt = 0;
        {
            // Outlives the queue: a program that ends while the disk refuses.
            FileSizeLimit limit(1000);
            MessageQueue queue(folder, 1000);
            QVERIFY(queue.open().isEmpty());
            pushSeqs(queue, 1, 100);
            QVERIFY(!queue.flush());
            refusedAt = queue.onDisk();
            QVERIFY(refusedAt > 0 && refusedAt < 100);
            const QByteArray written = readFile(segmentPath(folder, 0));
            QVERIFY(written.endsWith('\n'));
            QCOMPARE(written.count('\n'), refusedAt);
            QCOMPARE(queue.size(), qint64(100));
            for (int i = 0; taken && i < 100; ++i)
                queue.acknowledge(queue.takeNext()->index);
            if (spaceReturns) limit.lift();
            pushSeqs(queue, 101, 105);
            queue.flush();
            kept = queue.onDisk();
        }
        std::vector<uint64_t> expected = taken          ? range(101, 105)
                                         : spaceReturns ? range(1, 105)
                                                        : range(1, uint64_t(refusedAt));
        QCOMPARE(kept, qint64(expected.size()));
        MessageQueue again(folder, 1000);
        QVERIFY(again.open().isEmpty());
        QCOMPARE(seqs(again), expected);
        QCOMPARE(again.lastSeq(), uint64_t(105));
        QVERIFY2(again.notes().isEmpty(), qPrintable(again.notes().join('\n')));
    }

    // The folder must be the user's or root's and written by no one else,
    // and nothing in it is followed out of it: the queue refuses, names the
    // folder, writes nothing there, and leaves the file a link points to as
    // it was.
    void refusesWhatOthersCouldPlace_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder written by everyone") << "open";
        QTest::newRow("folder of another user") << "owned";
        QTest::newRow("head links out") << "head link";
        QTest::newRow("segment links out") << "segment link";
        QTest::newRow("head is a FIFO") << "fifo";
    }
    void refusesWhatOthersCouldPlace() {
        QFETCH(QString, kind);
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const QString outside = folder + QStringLiteral(".precious");
        const QString head = QDir(folder).filePath(QStringLiteral("head"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(outside, line(7)));
        if (kind == "open") QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
        if (kind == "owned" && chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
            QSKIP("giving a folder to another user needs root");
        if (kind == "head link") QVERIFY(QFile::link(outside, head));
        if (kind == "segment link") {
            QVERIFY(QFile::link(outside, segmentPath(folder, 0)));
            QVERIFY(writeFile(head, "0 6\n"));
        }
        if (kind == "fifo") QCOMPARE(mkfifo(QFile::encodeName(head).constData(), 0600), 0);
        // Names, and what each file holds or each link points to.
        const auto entries = [&folder] {
            QStringList out;
            const QDir at(folder);
            for (const QFileInfo& entry :
                 at.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                out << entry.fileName() + ':' +
                           (entry.isSymLink() ? entry.symLinkTarget()
                            : entry.isFile()  ? QString::fromLatin1(readFile(entry.filePath()))
                                              : QString());
            return out;
        };
        const QStringList before = entries();
        {
            MessageQueue queue(folder, 10);
            const QString problem = queue.open();
            QVERIFY2(problem.contains(folder), qPrintable(problem));
            QVERIFY(!queue.takeNext());
            pushSeqs(queue, 11, 12);
            QVERIFY(!queue.flush());
        }
        QCOMPARE(entries(), before);
        QCOMPARE(readFile(outside), line(7));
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
