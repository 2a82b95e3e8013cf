// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation file from text to X-FLASH blocks: files that are read and
// files that are refused as a whole, the size limit, the flash word of a
// correction, and which table words each block write carries.
#include "core/lintable.h"

#include <QTest>

// Follows a linearisation table along its whole path: text is parsed into signed corrections,
// these become unsigned flash words, and the words are cut into blocks of eight with a page and
// offset. Small three-word tables probe the parser's rules and error lines, while full-size
// generated tables test the size limit and the block addressing. The generated values are all
// different, so a word that lands at a wrong address shows up as a mismatch.
Q_DECLARE_METATYPE(LinFileError)

namespace {
// A whole table as a file: values that are all different, negative
// corrections included, one per line with CR LF.
std::vector<int16_t> distinctTable(int size) {
    // For 2048 entries the last values pass 32767 and wrap: index 2025 gives 32775, stored as
    // -32761. The wrapped values end at -32079, below the first entry of -30000, so no value
    // repeats. A changed factor or start must keep this true.
    std::vector<int16_t> values(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        values[size_t(i)] = int16_t(i * 31 - 30000);
    return values;
}

QByteArray fileText(const std::vector<int16_t>& values) {
    QByteArray text;
    for (int16_t v : values)
        text += QByteArray::number(v) + "\r\n";
    return text;
}
} // namespace

class TstLinTable : public QObject {
    Q_OBJECT
  private slots:
    void parse_data();
    void parse();
    void sizeLimit();
    void flashWord_data();
    void flashWord();
    void blocks_data();
    void blocks();
};

void TstLinTable::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<LinFileError>("error");
    QTest::addColumn<int>("line");
    // Stays empty for every refused file, since no part of a faulty table may be handed on.
    QTest::addColumn<QList<int>>("table"); // of 3 words, when read
    using E = LinFileError;
    QTest::newRow("LF") << QByteArray("1\n-2\n3\n") << E::None << 0 << QList<int>{1, -2, 3};
    QTest::newRow("CR LF, no last line end")
        << QByteArray("1\r\n-2\r\n3") << E::None << 0 << QList<int>{1, -2, 3};
    QTest::newRow("blanks, tabs, empty lines")
        << QByteArray(" 1\t\r\n\r\n\t-2 \n  \n+3\n\n") << E::None << 0 << QList<int>{1, -2, 3};
    QTest::newRow("16-bit extremes")
        << QByteArray("-32768\n32767\n0\n") << E::None << 0 << QList<int>{-32768, 32767, 0};
    // The number of digits must not decide the range: eighteen digits are accepted here because
    // the value is 12.
    QTest::newRow("leading zeros")
        << QByteArray("007\n-0\n000000000000000012\n") << E::None << 0 << QList<int>{7, 0, 12};
    QTest::newRow("empty file") << QByteArray() << E::TooFew << 0 << QList<int>{};
    QTest::newRow("too few") << QByteArray("1\n2\n") << E::TooFew << 0 << QList<int>{};
    QTest::newRow("too many") << QByteArray("1\n2\n3\n\n4\n") << E::TooMany << 5 << QList<int>{};
    QTest::newRow("two on one line")
        << QByteArray("1 2\n3\n4\n") << E::NotANumber << 1 << QList<int>{};
    QTest::newRow("comma separated") << QByteArray("1,2,3\n") << E::NotANumber << 1 << QList<int>{};
    QTest::newRow("decimal fraction")
        << QByteArray("1\n2.5\n3\n") << E::NotANumber << 2 << QList<int>{};
    QTest::newRow("exponent") << QByteArray("1\n2\n1e3\n") << E::NotANumber << 3 << QList<int>{};
    QTest::newRow("sign alone") << QByteArray("1\n-\n3\n") << E::NotANumber << 2 << QList<int>{};
    // The explicit length of 7 keeps the bytes after the NUL. Without it the array would end at
    // the NUL and the row would test a file that is too short.
    QTest::newRow("NUL byte") << QByteArray("1\n2\0\n3\n", 7) << E::NotANumber << 2 << QList<int>{};
    QTest::newRow("32768") << QByteArray("1\n32768\n3\n") << E::OutOfRange << 2 << QList<int>{};
    QTest::newRow("-32769") << QByteArray("-32769\n2\n3\n") << E::OutOfRange << 1 << QList<int>{};
    // This value exceeds even an unsigned 64-bit integer, yet it consists of digits and has to be
    // reported as out of range, not as something other than a number.
    QTest::newRow("twenty digits")
        << QByteArray("1\n2\n99999999999999999999\n") << E::OutOfRange << 3 << QList<int>{};
}

void TstLinTable::parse() {
    QFETCH(QByteArray, text);
    QFETCH(LinFileError, error);
    QFETCH(int, line);
    QFETCH(QList<int>, table);
    const LinFileRead read = parseLinFile(text, 3);
    QCOMPARE(read.error, error);
    QCOMPARE(read.line, line);
    QCOMPARE(QList<int>(read.table.begin(), read.table.end()), table);
}

// A file exactly at the limit is read; one byte more is refused unread.
void TstLinTable::sizeLimit() {
    const std::vector<int16_t> values = distinctTable(2048);
    QByteArray text = fileText(values);
    // Fills up with empty lines, which add bytes but no values, so the size alone decides between
    // the two results below. This needs a table text shorter than the limit.
    text += QByteArray(kLinFileMaxBytes - text.size(), '\n');
    QCOMPARE(parseLinFile(text, 2048).error, LinFileError::None);
    QCOMPARE(parseLinFile(text + '\n', 2048).error, LinFileError::TooLarge);
}

void TstLinTable::flashWord_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("word");
    QTest::newRow("0") << 0 << 0x7FFF;
    QTest::newRow("1") << 1 << 0x8000;
    QTest::newRow("-1") << -1 << 0x7FFE;
    QTest::newRow("32767") << 32767 << 0xFFFE;
    QTest::newRow("-32767") << -32767 << 0x0000;
    // The word is the value plus 32767, modulo 65536. For -32768 that is -1, which becomes 0xFFFF,
    // the one word that no other correction produces.
    QTest::newRow("-32768 wraps") << -32768 << 0xFFFF;
}

void TstLinTable::flashWord() {
    QFETCH(int, value);
    QFETCH(int, word);
    QCOMPARE(linFlashWord(int16_t(value)), uint16_t(word));
}

void TstLinTable::blocks_data() {
    QTest::addColumn<int>("hwtype");
    QTest::addColumn<int>("blockCount");
    QTest::addColumn<int>("lastPage");
    // 2048 words / 8 per block = 256 blocks, and 2048 / 256 per page = 8 pages, the first being
    // page 2.
    QTest::newRow("2048 words, pages 2 to 9") << 0 << 256 << 9;
    QTest::newRow("1024 words for type 400, pages 2 to 5") << 400 << 128 << 5;
}

// Every table word reaches the flash once, in the block whose page and offset
// name its index: (page - 2) x 256 + offset + position in the block.
void TstLinTable::blocks() {
    QFETCH(int, hwtype);
    QFETCH(int, blockCount);
    QFETCH(int, lastPage);
    const int size = linTableSize(uint16_t(hwtype));
    const std::vector<int16_t> values = distinctTable(size);
    // Going through the text form and back joins the parser to the block split, so the whole path
    // is tested at full size.
    const LinFileRead read = parseLinFile(fileText(values), size);
    QCOMPARE(read.error, LinFileError::None);
    QVERIFY(read.table == values);
    const std::vector<uint16_t> flash = linFlashWords(read.table);
    QCOMPARE(xflashBlockCount(size), blockCount);
    for (int i = 0; i < blockCount; ++i) {
        const XFlashBlock b = xflashBlock(flash, i);
        QVERIFY(b.page >= 2 && b.page <= lastPage);
        // A page holds 256 words in blocks of eight, so the last block of a page starts at 256 - 8
        // = 248.
        QVERIFY(b.offset <= 248 && b.offset % 8 == 0);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(b.words[size_t(k)],
                     linFlashWord(values[size_t((b.page - 2) * 256 + b.offset + k)]));
    }
    const XFlashBlock last = xflashBlock(flash, blockCount - 1);
    QCOMPARE(last.page, uint16_t(lastPage));
    QCOMPARE(last.offset, uint16_t(248));
    // Block 32 starts at word 32 x 8 = 256, the first one that no longer fits on page 2: the page
    // goes up and the offset returns to 0.
    QCOMPARE(xflashBlock(flash, 32).page, uint16_t(3));
    QCOMPARE(xflashBlock(flash, 32).offset, uint16_t(0));
}

QTEST_APPLESS_MAIN(TstLinTable)
#include "tst_lintable.moc"
