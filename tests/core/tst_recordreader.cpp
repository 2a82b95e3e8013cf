// SPDX-License-Identifier: GPL-3.0-or-later
// Record files read back: every mode's header and rows as the writer makes
// them, and malformed files, whose bad rows are reported by line and skipped;
// a line longer than the limit is one of them, and is read in little memory.
#include "core/recordreader.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {
// Writes record files in memory with the real writer, reads them back and compares header, samples
// and reported error lines. Most cases pass through one helper that gathers the reader's callbacks
// and final state into a plain struct. Malformed files are made by editing a good header or by
// placing a bad row between two good ones, which shows that reading goes on afterwards. The last
// test uses a real file on disk to measure how peak memory grows on a huge line.
const QDateTime kStart(QDate(2024, 3, 5), QTime(14, 7, 9));

// Micrometres are kept as 32-bit patterns but written as signed numbers. The values lie at both
// ends of the signed range, so a reader that parses them as unsigned or clips them would fail.
const QList<RecordSample> kSamples{
    {451, 220, 671, 2, 131073},
    {0, 0, 0, 0, uint32_t(-55)}, // negative micrometres
    {65535, 65535, 65535, 65535, 0x7FFFFFFF},
    {1, 2, 3, 4, 0x80000000}, // the most negative micrometres
};

QByteArray fileOf(const RecordHeader& header, const QList<RecordSample>& samples) {
    QByteArray text = recordHeader(header);
    for (const RecordSample& s : samples)
        text += recordRow(s);
    return text;
}

QByteArray polledFile() {
    // The header announces 100 samples but four rows follow. Tests using this file expect no
    // error, so the count is not held against the rows.
    return fileOf({kStart, 0.05, 100, RecPolled, 34052, 32712}, kSamples);
}

struct Read {
    bool headerOk;
    QList<RecordSample> samples;
    QList<int> errorLines;
    RecordHeader header;
};

// The samples arrive through the callback during the read, while errors and header are taken from
// the reader once it has finished. The header is copied even if it was refused, so headerOk has to
// be checked before its fields are used.
Read readAll(const QByteArray& text) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    RecordReader reader;
    Read read;
    read.headerOk =
        readRecord(buffer, reader, [&](const RecordSample& s) { read.samples.append(s); });
    for (const RecordFileError& e : reader.errors())
        read.errorLines.append(int(e.line));
    read.header = reader.header();
    return read;
}
} // namespace

// Placed outside the unnamed namespace so that argument-dependent lookup from the Qt templates,
// which compare whole lists of samples, can find it. A field added to the sample has to be added
// here, or differences in it go unnoticed.
bool operator==(const RecordSample& a, const RecordSample& b) {
    return a.Mvalue == b.Mvalue && a.Ledge == b.Ledge && a.Redge == b.Redge && a.edcnt == b.edcnt &&
           a.umValue == b.umValue;
}

class TstRecordReader : public QObject {
    Q_OBJECT
  private slots:
    void writtenFile_data();
    void writtenFile();
    void malformed_data();
    void malformed();
    void longLineInLittleMemory();
};

void TstRecordReader::writtenFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("increment");
    QTest::addColumn<uint>("umSlope");
    QTest::addColumn<uint>("umOffset");
    // This and the next two columns exist because these fields may differ from what was passed to
    // the writer; the others must come back unchanged.
    QTest::addColumn<int>("samplesRead"); // the header's count
    QTest::addColumn<int>("modeRead");
    QTest::addColumn<uint>("umSlopeRead");
    QTest::newRow("mode 0, calibrated line")
        << 0 << 100 << 0.05 << 34052u << 32712u << 100 << 0 << 34052u;
    QTest::newRow("mode 1 names 32000 samples")
        << 1 << 5 << 0.1 << 1024u << 32767u << 32000 << 1 << 1024u;
    // The number of column names is no guide to the number of values: rows hold five values in
    // every mode, and the names serve to recognise the mode.
    QTest::newRow("mode 2: four column names, five values")
        << 2 << 7 << 0.1 << 1536u << 32777u << 7 << 2 << 1536u;
    QTest::newRow("mode 3: three column names, five values")
        << 3 << 7 << 0.1 << 1536u << 32777u << 7 << 3 << 1536u;
    QTest::newRow("sample count above 32767, no offset word")
        << 0 << 65535 << 3600.0 << 0u << 0u << 65535 << 0 << 0u;
    // A single-precision slope of the largest word rounds up beyond 32 bits.
    QTest::newRow("largest words")
        << 0 << 1 << 0.001 << 0xFFFFFFFFu << 0xFFFFFFFFu << 1 << 0 << 0xFFFFFFFFu;
    // The five-column header does not tell mode 0 from mode 1.
    QTest::newRow("mode 0 with 32000 samples reads as mode 1")
        << 0 << 32000 << 1.0 << 1024u << 32767u << 32000 << 1 << 1024u;
}

void TstRecordReader::writtenFile() {
    QFETCH(int, mode);
    QFETCH(int, samples);
    QFETCH(double, increment);
    QFETCH(uint, umSlope);
    QFETCH(uint, umOffset);
    QFETCH(int, samplesRead);
    QFETCH(int, modeRead);
    QFETCH(uint, umSlopeRead);
    const Read read =
        readAll(fileOf({kStart, increment, uint16_t(samples), mode, umSlope, umOffset}, kSamples));
    QVERIFY(read.headerOk);
    QCOMPARE(read.errorLines, QList<int>{});
    QCOMPARE(read.header.start, kStart);
    QCOMPARE(read.header.increment, increment);
    QCOMPARE(int(read.header.samples), samplesRead);
    QCOMPARE(read.header.mode, modeRead);
    // The text is scaled back to the word: 33.25390625 x 1024 = 34052 for the calibrated row. The
    // offset goes the same way, -55 + 32767 = 32712.
    QCOMPARE(read.header.umSlope, umSlopeRead);
    QCOMPARE(read.header.umOffset, umOffset);
    QCOMPARE(read.samples, kSamples);
}

void TstRecordReader::malformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("headerOk");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QList<int>>("errorLines");
    const QByteArray head = recordHeader({kStart, 0.05, 100, RecPolled, 34052, 32712});
    const QByteArray good = "1\t2\t3\t4\t5\r\n";
    auto rows = [&](const QByteArray& bad) { return head + good + bad + good; };
    QTest::newRow("four values") << rows("1\t2\t3\t4\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("six values") << rows("1\t2\t3\t4\t5\t6\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("text in a column") << rows("1\tx\t3\t4\t5\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("spaces for tabs") << rows("1 2 3 4 5\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("word above 65535")
        << rows("65536\t2\t3\t4\t5\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("negative word") << rows("1\t2\t-3\t4\t5\r\n") << true << 2 << QList<int>{9};
    // 2147483648 is 2^31, one above the largest signed 32-bit value.
    QTest::newRow("micrometres beyond 32 bits")
        << rows("1\t2\t3\t4\t2147483648\r\n") << true << 2 << QList<int>{9};
    QTest::newRow("cut off in a row") << head + good + "1\t2\t" << true << 1 << QList<int>{9};
    // A row padded to the limit is read; one byte more and it is a bad row,
    // and the rows after it are read on.
    const QByteArray padded = "1\t2\t3\t4\t5" + QByteArray(RecordReader::kMaxLineBytes - 11, ' ');
    QTest::newRow("row at the line limit") << rows(padded + "\r\n") << true << 3 << QList<int>{};
    QTest::newRow("row over the line limit")
        << rows(padded + " \r\n") << true << 2 << QList<int>{9};
    // Two blanks and a lone LF make the same total as one blank and CR LF, one byte over the
    // limit, so the limit does not depend on the kind of line end.
    QTest::newRow("row over the line limit, LF end")
        << rows(padded + "  \n") << true << 2 << QList<int>{9};
    // The blanks go in front of the fourth header line. An overlong line here ends the read, since
    // rows are not accepted without a complete header.
    QTest::newRow("header line over the line limit")
        << QByteArray(head).replace("Number", QByteArray(2000, ' ') + "Number") + good << false << 0
        << QList<int>{4};
    QTest::newRow("blank line skipped") << rows("\r\n") << true << 2 << QList<int>{};
    // The last row lacks its line end but has all five values, so it counts as a sample, unlike
    // the row that is cut off.
    QTest::newRow("LF line ends, no end on the last row")
        << polledFile().replace("\r\n", "\n").chopped(1) << true << 4 << QList<int>{};
    // UTF-8 stores the micro sign as two bytes, C2 B5, and the header must be recognised in this
    // form as well.
    QTest::newRow("saved again as UTF-8")
        << polledFile().replace("\xB5", "\xC2\xB5") << true << 4 << QList<int>{};
    QTest::newRow("not a record file")
        << QByteArray("a,b,c\r\n1,2,3\r\n") + good << false << 0 << QList<int>{1};
    QTest::newRow("empty file") << QByteArray() << false << 0 << QList<int>{1};
    QTest::newRow("header ends early")
        << head.left(head.indexOf("Number")) << false << 0 << QList<int>{4};
    // The replacements here and below work on a copy and depend on the exact text the writer
    // makes. If that text changes, nothing is replaced and the row fails because the header is
    // accepted.
    QTest::newRow("invalid date") << QByteArray(head).replace("03-05-2024", "13-45-2024") + good
                                  << false << 0 << QList<int>{1};
    QTest::newRow("unreadable slope")
        << QByteArray(head).replace("33.25390625", "fast") + good << false << 0 << QList<int>{6};
    QTest::newRow("unknown column header")
        << QByteArray(head).replace("M-VAL[um]", "DIAMETER") + good << false << 0 << QList<int>{7};
}

void TstRecordReader::malformed() {
    QFETCH(QByteArray, text);
    QFETCH(bool, headerOk);
    QFETCH(int, samples);
    QFETCH(QList<int>, errorLines);
    const Read read = readAll(text);
    QCOMPARE(read.headerOk, headerOk);
    QCOMPARE(read.samples.size(), samples);
    QCOMPARE(read.errorLines, errorLines);
}

// A line of 256 MB (a sparse file: it takes no room on disk) between two rows:
// it is reported and skipped, and reading it takes only a little memory.
void TstRecordReader::longLineInLittleMemory() {
    constexpr qint64 kLineBytes = qint64(256) << 20;
    QTemporaryDir dir;
    QFile file(dir.filePath("long.dat"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray row = "1\t2\t3\t4\t5\r\n";
    file.write(recordHeader({kStart, 0.05, 100, RecPolled, 34052, 32712}) + row);
    // Extending the file adds a gap that reads as zero bytes. It holds no line end, so the whole
    // gap forms one line after the first row.
    QVERIFY(file.resize(file.size() + kLineBytes));
    QVERIFY(file.seek(file.size()));
    file.write("\r\n" + row);
    // Writing left the position at the end, so without this the reader would find no data.
    QVERIFY(file.seek(0));
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    RecordReader reader;
    int samples = 0;
    // Counts the samples without storing them, so that the memory measured is that of the reading
    // itself.
    QVERIFY(readRecord(file, reader, [&](const RecordSample&) { ++samples; }));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    QCOMPARE(samples, 2);
    QCOMPARE(reader.badRows(), 1);
    // Seven header lines and one row come first, which makes the long line number 9.
    QCOMPARE(reader.errors().front().line, 9);
    // ru_maxrss is a peak value, given in kilobytes on Linux, so a buffer that was freed before
    // the second call still shows up in the difference.
    const long grownMb = (after.ru_maxrss - before.ru_maxrss) / 1024;
    qInfo("peak memory grew by %ld MB reading a line of %lld MB", grownMb, kLineBytes >> 20);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks in quarantine (256 MB by default):
    // there the peak tells of the quarantine, not of the reader.
    QVERIFY2(grownMb < 16, qPrintable(QString::number(grownMb)));
#endif
}

QTEST_APPLESS_MAIN(TstRecordReader)
#include "tst_recordreader.moc"
