// SPDX-License-Identifier: GPL-3.0-or-later
// The INI text format: reader and writer, escapes, long values, the integer
// rule, hostile input, and replacing a file without losing the old one.
#include "core/ini.h"
#include "fileutil.h"
#include "platform/inifile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Seeds the buffer with "stale", so a lookup that left it alone would show up as that text. A
// missing key is expected to empty the buffer and give 0. The default size of 99 lets at most 98
// bytes through; callers expecting longer values pass a larger one. result must point to a
// variable, since it is written without a check.
QByteArray getString(const IniText& ini, const char* section, const char* key, int* result,
                     int bufferSize = 99) {
    QByteArray buffer("stale");
    *result = Ini_GetStringIntoBuffer(ini, section, key, buffer, bufferSize);
    return buffer;
}

// An object with every feature the writer has: two sections, an integer, a
// string with escapes, and a value split over several lines.
IniTextPtr sampleIni() {
    IniTextPtr ini = Ini_New();
    // Section B is put first and gets its second item only after A exists, so the golden text can
    // show that sections and items keep the order of their first put and that a later put joins
    // the existing section.
    Ini_PutInt(*ini, "B", "Count", -42);
    Ini_PutString(*ini, "A", "Text", "tab\there \"q\" back\\ \x01\xe4");
    Ini_PutString(*ini, "B", "Long", QByteArray(100, 'x'));
    return ini;
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds each one the rows of the _data
// slot with the same name. The tests share no members: each builds its own objects and, where
// files are needed, its own temporary folder. The golden test fixes the exact bytes, the reader
// tests cover single rules, and the round trips tie writer and reader together.
class TestIni : public QObject {
    Q_OBJECT
  private slots:
    void writerGolden();
    void putReplacesInPlace();
    void reader_data();
    void reader();
    void integerRule_data();
    void integerRule();
    void getIntResults_data();
    void getIntResults();
    void escapesRoundTrip();
    void longValuesRoundTrip_data();
    void longValuesRoundTrip();
    void continuationRuns();
    void hostileInput_data();
    void hostileInput();
    void hugeSingleLine();
    void fileRoundTrip();
    void fileReadErrors();
    void unwritableTargets_data();
    void unwritableTargets();
    void tempNames();
    void writeErrorKeepsOldFile();
};

void TestIni::writerGolden() {
    // The 100-byte value passes the limit of 80 characters per line and becomes parts of 80 and 20
    // with numbered keys. The tab, quotes and backslash get short escapes and byte 1 a hex escape,
    // while byte 0xE4 is written raw. A blank line closes each section, the last one included.
    const QByteArray expected = "[B]\r\n"
                                "Count = -42\r\n"
                                "Long Line0001 = \"" +
                                QByteArray(80, 'x') +
                                "\"\r\n"
                                "Long Line0002 = \"" +
                                QByteArray(20, 'x') +
                                "\"\r\n"
                                "\r\n"
                                "[A]\r\n"
                                "Text = \"tab\\there \\\"q\\\" back\\\\ \\x01\xe4\"\r\n"
                                "\r\n";
    QCOMPARE(iniToText(*sampleIni()), expected);
}

void TestIni::putReplacesInPlace() {
    IniTextPtr ini = Ini_New();
    Ini_PutInt(*ini, "S", "First", 1);
    Ini_PutInt(*ini, "S", "Second", 2);
    // The match ignores case and outer blanks. The item keeps its place and first spelling,
    // "First", while its kind changes from a bare number to a quoted string.
    Ini_PutString(*ini, " s ", " FIRST ", "one"); // same section and key
    QCOMPARE(iniToText(*ini), QByteArray("[S]\r\nFirst = \"one\"\r\nSecond = 2\r\n\r\n"));
    // Ini_Dispose takes the pointer itself and must leave it null, which the next line checks.
    Ini_Dispose(ini);
    QVERIFY(!ini);
}

// A result of 1 means found and 0 means not found. Rows with 0 expect an empty value, so the miss
// has to clear the buffer that reader() fills beforehand.
void TestIni::reader_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("value");

    // clang-format off
    QTest::newRow("CR LF") << QByteArray("[S]\r\nk = \"v\"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("LF") << QByteArray("[S]\nj = 1\nk = v\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("CR") << QByteArray("[S]\rj = 1\rk = v\r") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("LF CR") << QByteArray("[S]\n\rk = v\n\r") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    // The length of 14 is needed because the text holds NUL bytes; built from the bare literal,
    // the array would end after "[S]".
    QTest::newRow("NUL ends a line") << QByteArray("[S]\0k = v\0junk", 14) << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("no final line end") << QByteArray("[S]\r\nk = v") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("case and blanks") << QByteArray("[ para0 ]\r\n\t power \t=\t 7 \r\n") << QByteArray("PARA0") << QByteArray(" Power") << 1 << QByteArray("7");
    QTest::newRow("comment") << QByteArray("[S]\r\n  ; k = c\r\nk = v\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("first item counts") << QByteArray("[S]\r\nk = 1\r\nk = 2\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("1");
    QTest::newRow("first section counts") << QByteArray("[S]\r\nk = 1\r\n[s]\r\nk = 2\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("1");
    QTest::newRow("duplicate sections not merged") << QByteArray("[S]\r\nk = 1\r\n[S]\r\nm = 2\r\n") << QByteArray("S") << QByteArray("m") << 0 << QByteArray();
    QTest::newRow("before first section") << QByteArray("k = 1\r\n[S]\r\n") << QByteArray("S") << QByteArray("k") << 0 << QByteArray();
    // "[T] x" is neither a section line nor an item, so section S stays open and still receives k.
    // A bracket pair with only blanks inside, two rows below, is passed over the same way.
    QTest::newRow("junk after bracket") << QByteArray("[S]\r\n[T] x\r\nk = v\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("no closing bracket") << QByteArray("[T\r\nk = v\r\n") << QByteArray("T") << QByteArray("k") << 0 << QByteArray();
    QTest::newRow("empty section name") << QByteArray("[S]\r\n[ ]\r\nk = v\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("last bracket closes") << QByteArray("[a]b]\r\nk = v\r\n") << QByteArray("a]b") << QByteArray("k") << 1 << QByteArray("v");
    QTest::newRow("no equals sign") << QByteArray("[S]\r\nk v\r\n") << QByteArray("S") << QByteArray("k v") << 0 << QByteArray();
    QTest::newRow("empty key") << QByteArray("[S]\r\n = v\r\n") << QByteArray("S") << QByteArray("") << 0 << QByteArray();
    QTest::newRow("equals in value") << QByteArray("[S]\r\nk = a=b\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("a=b");
    QTest::newRow("blanks inside quotes") << QByteArray("[S]\r\nk = \" v \"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray(" v ");
    // A single quote cannot both open and close a string, so it is kept as the value itself.
    QTest::newRow("lone quote") << QByteArray("[S]\r\nk = \"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("\"");
    // An empty quoted string counts as found: the result is 1 although the value is empty, unlike
    // a missing key, which gives 0.
    QTest::newRow("empty string") << QByteArray("[S]\r\nk = \"\"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray();
    // Unknown or malformed escapes lose only their backslash: \q gives q and \xZ1 gives xZ1. The
    // last quote on the line closes the string even after a backslash, so that backslash has
    // nothing left to escape and stays in the value.
    QTest::newRow("escapes") << QByteArray("[S]\r\nk = \"\\t\\n\\r\\\"\\\\\\x1F\\x7f\\q\\xZ1\\\"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("\t\n\r\"\\\x1f\x7fqxZ1\\");
    QTest::newRow("high bytes") << QByteArray("[S]\r\nk = \"\xc3\xa4\xff\"\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("\xc3\xa4\xff");
    // "k = 1" takes 5 bytes and the blanks 250, which fills the 255 bytes that count in a line.
    // The 45 x bytes fall beyond that, and trimming the blanks leaves "1".
    QTest::newRow("line of 300") << QByteArray("[S]\r\nk = 1" + QByteArray(250, ' ') + QByteArray(45, 'x') + "\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray("1");
    // The line is only 124 bytes long, so the cut comes from the buffer: a size of 99 leaves room
    // for 98 bytes of value.
    QTest::newRow("cut to 98") << QByteArray("[S]\r\nk = " + QByteArray(120, 'v') + "\r\n") << QByteArray("S") << QByteArray("k") << 1 << QByteArray(98, 'v');
    QTest::newRow("missing section") << QByteArray("[S]\r\nk = v\r\n") << QByteArray("T") << QByteArray("k") << 0 << QByteArray();
    // clang-format on
}

void TestIni::reader() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    const IniText ini = iniFromText(text);
    QByteArray value("stale");
    QTEST(Ini_GetStringIntoBuffer(ini, section, key, value, 99), "result");
    QTEST(value, "value");
}

// The rule takes outer blanks, one optional sign and decimal digits, within the range of a signed
// 32-bit int. Rejected texts expect 0, the value integerRule() starts from.
void TestIni::integerRule_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("minus zero") << QByteArray("-0") << true << 0;
    QTest::newRow("plus") << QByteArray("+17") << true << 17;
    QTest::newRow("blanks") << QByteArray(" \t12\t ") << true << 12;
    // Range is judged by the value, not by the number of digits, so a long run of zeros before the
    // 1 does no harm.
    QTest::newRow("leading zeros") << QByteArray("000000000000000000001") << true << 1;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // The constant is negated in 64 bits and then narrowed, as 2147483648 does not fit an int. The
    // cast also gives the row the int type its column was declared with.
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("above max") << QByteArray("2147483648") << false << 0;
    QTest::newRow("below min") << QByteArray("-2147483649") << false << 0;
    // Read as unsigned and converted, this text would turn into -1, so it has to be refused rather
    // than wrapped.
    QTest::newRow("32 bits unsigned") << QByteArray("4294967295") << false << 0;
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("letters after") << QByteArray("12abc") << false << 0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("blank inside") << QByteArray("1 2") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.0") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
}

void TestIni::integerRule() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    int value = 0;
    QCOMPARE(iniParseInt(text, value), valid);
    QTEST(value, "value");
}

// Three outcomes are told apart: 1 for a number, 0 for a missing or empty value, and -1 for text
// that is present but no integer. In the last two the caller's variable keeps its old content,
// here 77, so a default can be set before the call.
void TestIni::getIntResults_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("value");
    QTest::newRow("valid") << QByteArray("good") << 1 << -5;
    QTest::newRow("quoted digits") << QByteArray("quoted") << 1 << 9;
    QTest::newRow("missing") << QByteArray("none") << 0 << 77;
    QTest::newRow("empty") << QByteArray("empty") << 0 << 77;
    QTest::newRow("empty string") << QByteArray("emptystring") << 0 << 77;
    QTest::newRow("invalid") << QByteArray("bad") << -1 << 77;
    // The quotes are removed before parsing but the escapes are not decoded. The text \x31 would
    // decode to the digit 1, yet it is parsed as written and fails.
    QTest::newRow("escaped digits not decoded") << QByteArray("escaped") << -1 << 77;
}

void TestIni::getIntResults() {
    QFETCH(QByteArray, key);
    const IniText ini = iniFromText("[S]\r\ngood = -5\r\nquoted = \"9\"\r\nempty =\r\n"
                                    "emptystring = \"\"\r\nbad = 5x\r\nescaped = \"\\x31\"\r\n");
    int value = 77;
    QTEST(Ini_GetInt(ini, "S", key, value), "result");
    QTEST(value, "value");
}

void TestIni::escapesRoundTrip() {
    QByteArray all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        all += char(c);
    IniTextPtr ini = Ini_New();
    Ini_PutString(*ini, "S", "k", all);
    const QByteArray text = iniToText(*ini);
    // The reader ends a line at a NUL, so a raw zero byte in the output would cut the value short.
    QVERIFY(!text.contains('\0'));
    QVERIFY(text.contains("\\x00\\x01") && text.contains("\\x1f") && text.contains("\\x7f"));
    // Bytes 9 to 13 in order: tab, line feed and carriage return have short forms, while 11 and 12
    // between them fall back to hex.
    QVERIFY(text.contains("\\t\\n\\x0b\\x0c\\r"));
    QVERIFY(text.contains("\x80\x81") && text.contains("\xfe\xff"));
    int result = 0;
    // The buffer of 1000 has to hold all 256 bytes; the default of 99 would cut the value and the
    // comparison would fail.
    QCOMPARE(getString(iniFromText(text), "S", "k", &result, 1000), all);
    QCOMPARE(result, 1);
}

void TestIni::longValuesRoundTrip_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("80 stays on one line") << QByteArray(80, 'a');
    QTest::newRow("81 takes two lines") << QByteArray(81, 'a');
    // After 79 plain bytes, the four characters that byte 1 escapes to lie across the boundary at
    // 80. Only a round trip that joins the parts correctly gives the byte back.
    QTest::newRow("escape split between lines")
        << QByteArray(79, 'a') + "\x01\"\\" + QByteArray(200, 'b');
    // The reader trims blanks around a value, so those at a cut survive only because each part
    // stands in its own quotes.
    QTest::newRow("blanks at the cuts") << QByteArray(300, ' ');
    QTest::newRow("10000 bytes") << QByteArray(10000, 'z');
}

void TestIni::longValuesRoundTrip() {
    QFETCH(QByteArray, value);
    IniTextPtr ini = Ini_New();
    Ini_PutString(*ini, "S", "Key", value);
    // A second item after the long one shows that the numbered run ends where it should and does
    // not swallow its neighbour.
    Ini_PutInt(*ini, "S", "After", 3);
    const QByteArray text = iniToText(*ini);
    // Splitting at the line feed leaves the carriage return on each piece, so it is counted too.
    // Bytes past the 255th would be dropped on reading.
    for (const QByteArray& line : text.split('\n'))
        QVERIFY2(line.size() <= 255, line.constData());
    // The limit applies to the escaped text, not to the raw value: the numbered form must appear
    // exactly when the escaped length is above 80.
    QCOMPARE(text.contains("Key Line0001 = \""), iniEscape(value).size() > 80);
    const IniText back = iniFromText(text);
    int result = 0;
    QCOMPARE(getString(back, "S", "Key", &result, value.size() + 1), value);
    // All parts must have merged into one item, which together with "After" makes two.
    QCOMPARE(back.section("S")->items.size(), 2);
    QCOMPARE(iniToText(back), text);
}

void TestIni::continuationRuns() {
    const IniText ini =
        iniFromText("[S]\r\n"
                    "a Line0001 = \"x\"\r\na LINE0002 = \"y\"\r\n" // suffix is exact
                    "b Line1 = \"1\"\r\nB Line2 = \"2\"\r\nb Line4 = \"4\"\r\n"
                    "c Line0002 = \"no run\"\r\n");
    int r = 0;
    QCOMPARE(getString(ini, "S", "a", &r), QByteArray("x"));
    QCOMPARE(getString(ini, "S", "a LINE0002", &r), QByteArray("y"));
    // The run goes 1, 2 and then 4, so it stops at the gap and gives "12". The key before the
    // suffix is matched without regard to case, and numbers without leading zeros work as well.
    // Part 4 stays an item under its full name.
    QCOMPARE(getString(ini, "S", "b", &r), QByteArray("12"));
    QCOMPARE(getString(ini, "S", "b Line4", &r), QByteArray("4"));
    // A run has to start at 1. A lone part 2 is an ordinary item, so the short key "c" is not
    // found at all.
    QCOMPARE(getString(ini, "S", "c Line0002", &r), QByteArray("no run"));
    QCOMPARE(getString(ini, "S", "c", &r), QByteArray());
    QCOMPARE(r, 0);
}

void TestIni::hostileInput_data() {
    QTest::addColumn<QByteArray>("text");
    QByteArray binary(1 << 16, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator rng(1234);
    for (char& c : binary)
        c = char(rng.bounded(256));
    // Drawn from the characters the format gives a meaning to.
    const QByteArray alphabet("[]=\";\\x \t\r\n\0aL1", 15);
    QByteArray syntax(1 << 16, '\0');
    // The alphabet is built with an explicit length of 15, which keeps its NUL and the characters
    // after it among those that can be drawn.
    for (char& c : syntax)
        c = alphabet[rng.bounded(int(alphabet.size()))];
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("binary") << binary;
    QTest::newRow("syntax characters") << syntax;
    QTest::newRow("only NULs") << QByteArray(100000, '\0');
    QTest::newRow("no sections") << QByteArray("Power = 1\r\nCOM Port = 2\r\n");
    QTest::newRow("only brackets") << QByteArray(100000, '[');
    QTest::newRow("many short lines")
        << QByteArray("[S]\n") + QByteArray("a Line1=\"\\x\n").repeated(100000);
    // The part numbers run on past four digits, up to 100000, and all the parts belong to one
    // value.
    QByteArray run = "[S]\n";
    for (int n = 1; n <= 100000; ++n)
        run += "k Line" + QByteArray::number(n) + " = \"v\"\n";
    QTest::newRow("one long run") << run;
    QTest::newRow("many sections") << QByteArray("[S]\nk=1\n").repeated(100000);
}

// Whatever the bytes, reading ends and every item found can be looked up.
void TestIni::hostileInput() {
    QFETCH(QByteArray, text);
    const IniText ini = iniFromText(text);
    qsizetype items = 0;
    for (const IniSection& s : ini.sections()) {
        items += s.items.size();
        QVERIFY(!s.name.isEmpty());
    }
    // front() needs at least one section, and several rows yield none. The first section is the
    // one to test because a lookup by name finds the first of several equal names.
    if (!ini.sections().isEmpty()) {
        const IniSection& first = ini.sections().front();
        for (const IniItem& item : first.items) {
            int value = 0;
            QByteArray buffer;
            // The result is ignored since an item may hold anything; the call only has to return.
            // The string lookup below must give 1 even for a repeated key, where it finds the
            // first item.
            Ini_GetInt(ini, first.name, item.key, value);
            QCOMPARE(Ini_GetStringIntoBuffer(ini, first.name, item.key, buffer, 99), 1);
            QVERIFY(buffer.size() <= 98);
            // items is the total counted above, not a position in this loop, so with more than
            // 1000 items the loop ends after its first lookup.
            if (items > 1000) break; // lookups scan the section; the reading is what is measured
        }
    }
    qInfo("%lld bytes: %lld sections, %lld items", qlonglong(text.size()),
          qlonglong(ini.sections().size()), qlonglong(items));
}

void TestIni::hugeSingleLine() {
    // Neither a closing quote nor a line end follows the 10 MB. Once the line is cut the opening
    // quote has no partner, so it stays part of the stored value.
    QByteArray line = "[S]\r\nk = \"" + QByteArray(10 * 1024 * 1024, 'v');
    QElapsedTimer timer;
    timer.start();
    const IniText ini = iniFromText(line);
    // The time is only logged, not compared, so a slow machine does not fail the test.
    qInfo("10 MB single line read in %lld ms", qlonglong(timer.elapsed()));
    int r = 0;
    // The line counts up to its 255th byte: "k = " and 251 bytes of value.
    QCOMPARE(ini.item("S", "k")->value, '"' + QByteArray(250, 'v'));
    QCOMPARE(getString(ini, "S", "k", &r).size(), 98);
}

void TestIni::fileRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    QCOMPARE(writeIniFile(path, iniToText(*sampleIni())), 0);
    QCOMPARE(readAll(path), iniToText(*sampleIni()));
    QByteArray text;
    QCOMPARE(readIniFile(path, text), 0);
    const IniText read = iniFromText(text);
    int value = 0;
    QCOMPARE(Ini_GetInt(read, "B", "Count", value), 1);
    QCOMPARE(value, -42);
    // Replacing keeps the file's permissions and leaves no temporary file.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The permissions are read back instead of reusing the constants, because Qt may report
    // further flags for the same mode, such as those of the current user.
    const QFile::Permissions restricted = QFile::permissions(path);
    IniTextPtr changed = Ini_New();
    Ini_PutInt(*changed, "B", "Count", 5);
    QCOMPARE(writeIniFile(path, iniToText(*changed)), 0);
    QCOMPARE(QFile::permissions(path), restricted);
    QCOMPARE(readAll(path), iniToText(*changed));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.ini"});
}

void TestIni::fileReadErrors() {
    QTemporaryDir dir;
    QByteArray text;
    QVERIFY(readIniFile(dir.filePath("missing.ini"), text) < 0);
    QVERIFY(readIniFile(dir.path(), text) < 0);
    QVERIFY(text.isEmpty());
}

void TestIni::unwritableTargets_data() {
    QTest::addColumn<QString>("relative");
    QTest::newRow("below a regular file") << "old.ini/x.ini";
    QTest::newRow("missing folder") << "none/x.ini";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("empty name") << "";
}

void TestIni::unwritableTargets() {
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    writeAll(dir.filePath("old.ini"), "[OLD]\r\n");
    // An empty name has to stay empty; joined to the folder it would give the folder's own path
    // and test another case.
    const QString path = relative.isEmpty() ? QString() : dir.filePath(relative);
    QVERIFY(writeIniFile(path, iniToText(*sampleIni())) < 0);
    QCOMPARE(readAll(dir.filePath("old.ini")), QByteArray("[OLD]\r\n"));
    // The failed write must not leave a temporary file beside the target either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.ini"});
}

void TestIni::tempNames() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // Temporary files are named by number in the target's folder. With number 0 taken by a foreign
    // file, the write has to choose another name and leave that file's content alone.
    writeAll(dir.filePath("ini$$0.TMP"), "someone's");
    QCOMPARE(writeIniFile(path, iniToText(*sampleIni())), 0);
    QCOMPARE(readAll(dir.filePath("ini$$0.TMP")), QByteArray("someone's"));
    // Together with number 0 this occupies all the names from 0 to 999. The next write finds none
    // free, reports IniErrTemp and keeps the previous target.
    for (int n = 1; n < 1000; ++n)
        writeAll(dir.filePath(QString("ini$$%1.TMP").arg(n)), "");
    IniTextPtr other = Ini_New();
    Ini_PutInt(*other, "X", "x", 1);
    QCOMPARE(writeIniFile(path, iniToText(*other)), int(IniErrTemp));
    QCOMPARE(readAll(path), iniToText(*sampleIni()));
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old file as it was and removes the temporary file.
void TestIni::writeErrorKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeAll(path, "[OLD]\r\n");
    IniTextPtr big = Ini_New();
    Ini_PutString(*big, "S", "k", QByteArray(100000, 'b'));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails instead and the error path can be tested.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starting from the saved limits changes only the soft one. An unprivileged process could not
    // raise a lowered hard limit again.
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = writeIniFile(path, iniToText(*big));
    // Limit and handler are put back before the result is compared, because a failing QCOMPARE
    // returns from the function at once and would leave them set for whatever the process writes
    // next.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(result, int(IniErrWrite));
    QCOMPARE(readAll(path), QByteArray("[OLD]\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.ini"});
}

// No widgets are used, so the test runs without a GUI application. The class is declared in a
// source file, hence the moc output included below.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
