// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole: only a regular file within the limit is read; a FIFO,
// a device, a folder or a longer file is refused at once.
#include "fileutil.h"
#include "platform/readfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TstReadFile : public QObject {
    Q_OBJECT
    static constexpr qint64 kLimit = 16;

  private slots:
    void refusesWhatIsNotASmallFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("text"); // what is read; "kept" when refused
        QTest::newRow("regular file") << "file" << 0 << QByteArray("[A]\r\nk = 1\r\n");
        // The limit is inclusive: 16 bytes are read whole, while the 17 bytes of "over" are
        // refused.
        QTest::newRow("at the limit") << "full" << 0 << QByteArray(kLimit, 'x');
        QTest::newRow("empty file") << "empty" << 0 << QByteArray("");
        QTest::newRow("over the limit") << "over" << int(ReadErrTooLarge) << QByteArray("kept");
        // A plain blocking open of a FIFO for reading waits until a writer appears, so a reader
        // that did that would hang here.
        QTest::newRow("FIFO without a writer")
            << "fifo" << int(ReadErrNotFile) << QByteArray("kept");
        // The link is judged by its target, a device that delivers zeros without end.
        QTest::newRow("link to /dev/zero") << "zero" << int(ReadErrNotFile) << QByteArray("kept");
        QTest::newRow("folder") << "folder" << int(ReadErrNotFile) << QByteArray("kept");
        QTest::newRow("missing") << "missing" << int(ReadErrOpen) << QByteArray("kept");
    }
    void refusesWhatIsNotASmallFile() {
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(QByteArray, text);
        // Each row gets a fresh folder, so the kinds can share one file name. "missing" matches
        // none of the lines below and leaves the path empty.
        QTemporaryDir dir;
        const QString path = dir.filePath("VA-Zaror.ini");
        if (kind == "file") writeAll(path, "[A]\r\nk = 1\r\n");
        if (kind == "full") writeAll(path, QByteArray(kLimit, 'x'));
        if (kind == "empty") writeAll(path, "");
        if (kind == "over") writeAll(path, QByteArray(kLimit + 1, 'x'));
        if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == "zero") QVERIFY(QFile::link("/dev/zero", path));
        if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("VA-Zaror.ini"));
        // Filled beforehand to show both outcomes: a refusal leaves the buffer untouched, and a
        // successful read replaces its content, even with nothing for the empty file.
        QByteArray read = "kept";
        QCOMPARE(readRegularFile(path, kLimit, read), result);
        QCOMPARE(read, text);
    }
};

QTEST_GUILESS_MAIN(TstReadFile)
#include "tst_readfile.moc"
