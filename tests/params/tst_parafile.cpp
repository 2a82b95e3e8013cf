// SPDX-License-Identifier: GPL-3.0-or-later
// The INI-format parameter file, the column-format parameter file and the
// column reader and writer beneath it.
#include "answereddialogs.h"
#include "app/shell.h"
#include "blockvalues.h"
#include "fileutil.h"
#include "link/parameterfile.h"
#include "params/panelvalues.h"
#include "params/parafile.h"
#include "platform/appdir.h"
#include "platform/arrayfile.h"
#include "platform/inifile.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <sys/stat.h>

namespace {
// Every word differs from its default and from the others; both 32-bit
// values have the top bit set, so they are written negative.
ParameterBlock distinctBlock() {
    // Starting from the defaults fills the whole block before the table values go in. Entry i of
    // paramTable gets 101 + 7 * i, so Power at index 0 becomes 101 and CCD-OP-Mode at index 12
    // becomes 185, the figures iniRoundTrip() looks for in the text.
    ParameterBlock block = defaultParameters();
    int i = 0;
    for (const ParamWord& entry : paramTable)
        setParamValue(block, entry, 101 + 7 * i++);
    // Set after the loop, so these values stand whatever the loop wrote. Read as signed,
    // 0x80001234 is -2147483648 + 4660 = -2147478988, and 0xFFFFFFFF is -1.
    block.umSlope = 0x80001234u;
    block.umOffset = 0xFFFFFFFFu;
    return block;
}

// Passed as the limit where the whole 32-bit range is allowed, so a row with small numbers is
// refused for its syntax or count and not for its range.
constexpr uint32_t kAnyU32 = std::numeric_limits<uint32_t>::max();
} // namespace

// The tests share one temporary directory and the global sensor(). init() resets the sensor and
// the dialog answer before each test and data row, but files stay until the object goes, so tests
// use their own file names.
class TstParafile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Supplies the file name that ReadParaFromFile() asks for. An empty path acts as a cancelled
    // dialog.
    AnsweredDialogs dialog;

    QString path(const QString& name) const { return dir.filePath(name); }

  private slots:
    void initTestCase() {
        // A failed check here makes Qt Test skip the remaining tests, so none of them runs without
        // a directory or panels.
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        programPaths().proj_dir = dir.path();
        QVERIFY(LoadPanels());
        // The seam keeps a pointer to a member of this object, which is why cleanupTestCase()
        // takes it out again before the object is destroyed.
        setPopupSeam(&dialog);
    }
    void cleanupTestCase() { setPopupSeam(nullptr); }
    void init() {
        // Several tests read sensor().parameter without setting it first and expect the defaults,
        // for example Power = 500 in columnImport().
        resetConsoleState();
        dialog.path.clear();
    }

    // Written and read back while a sensor is identified, every word returns,
    // the 32-bit ones through their negative form.
    void iniRoundTrip() {
        const ParameterBlock written = distinctBlock();
        // The writer returns 0 on success, while the reader below returns 1 when it took
        // parameters.
        QCOMPARE(SendParaToFileI(written, path("round.ini")), 0);
        const QByteArray text = readAll(path("round.ini"));
        // The bytes are compared exactly: section header first, CRLF line ends and one blank on
        // either side of the equals sign.
        QVERIFY(text.startsWith("[PARA0]\r\nPower = 101\r\n"));
        QVERIFY(text.contains("\r\nCCD-OP-Mode = 185\r\n"));
        QVERIFY(text.contains("\r\num-Slope = -2147478988\r\num-Offset = -1\r\n"));
        QVERIFY(!text.contains("CONNECTION"));

        sensor().geometry.HWTYPE = 1;
        // Reading into defaults makes a lost word visible, because distinctBlock() differs from
        // the default in every word.
        ParameterBlock read = defaultParameters();
        QCOMPARE(ReadParaFromFileI(read, path("round.ini"), sensor().geometry), 1);
        QCOMPARE(values(read), values(written));
    }

    // Only hardware classes 1 and 3 mean an identified sensor; without one
    // nothing is taken, and the read says so.
    void iniReadNeedsIdentifiedSensor_data() {
        QTest::addColumn<int>("hwtype");
        QTest::addColumn<bool>("taken");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("class 1") << 1 << true;
        QTest::newRow("class 2") << 2 << false;
        QTest::newRow("class 3") << 3 << true;
    }
    void iniReadNeedsIdentifiedSensor() {
        QFETCH(int, hwtype);
        QFETCH(bool, taken);
        QCOMPARE(SendParaToFileI(distinctBlock(), path("hw.ini")), 0);
        sensor().geometry.HWTYPE = uint16_t(hwtype);
        ParameterBlock read = defaultParameters();
        // A refused read gives 0, not a negative code: the file itself was readable. Negative
        // results are kept for files that could not be read, as in iniBadFiles().
        QCOMPARE(ReadParaFromFileI(read, path("hw.ini"), sensor().geometry), taken ? 1 : 0);
        QCOMPARE(values(read), values(taken ? distinctBlock() : defaultParameters()));
    }

    // Keys are taken one by one: a foreign key name, a missing key and an
    // invalid value leave their words; 16-bit words keep the low 16 bits.
    void iniKeysOneByOne() {
        // The lower-case section and key and the extra blanks must still match. The writer's name
        // for the second key is CCD-OP-Mode, so this spelling counts as foreign, and 3x is refused
        // whole instead of being read as 3.
        writeAll(path("keys.ini"), "[para0]\n"
                                   "  power-mode = 0  \n"
                                   "CCD-Operation-Mode = 7\n"
                                   "Eval-Mode = 3x\n"
                                   "Teach-Value = 70000\n"
                                   "[PARA1]\n"
                                   "um-Slope = -1\n");
        sensor().geometry.HWTYPE = 3;
        ParameterBlock read = defaultParameters();
        // Differs from the default of 500, so the check below proves that a missing key keeps the
        // caller's value and does not bring back the default.
        read.para0[Power] = 333;
        QCOMPARE(ReadParaFromFileI(read, path("keys.ini"), sensor().geometry), 1);
        QCOMPARE(read.para0[PowerMode], uint16_t(0));
        QCOMPARE(read.para0[Power], uint16_t(333));
        QCOMPARE(read.para0[CcdOperationMode], uint16_t(0));
        QCOMPARE(read.para0[EvalMode], uint16_t(1));
        // 70000 - 65536 = 4464, the low 16 bits.
        QCOMPARE(read.para0[TeachValue], uint16_t(70000 - 65536));
        // The text -1 wraps to the top of the unsigned range, while um-Offset has no key in the
        // file and stays at its default of 32767.
        QCOMPARE(read.umSlope, 4294967295u);
        QCOMPARE(read.umOffset, 32767u);
    }

    // Files without parameters change nothing and say so.
    void iniBadFiles_data() {
        QTest::addColumn<QByteArray>("content"); // empty name: no file at all
        QTest::addColumn<int>("result");
        // A null array stands for no file and QByteArray("") for a file of length zero.
        // iniBadFiles() tells them apart with isNull(), since isEmpty() would be true for both.
        QTest::newRow("missing") << QByteArray() << -1;
        QTest::newRow("empty") << QByteArray("") << 0;
        // The length is given because the text starts with a NUL byte, which would otherwise end
        // it at once.
        QTest::newRow("binary") << QByteArray("\x00\xff[PARA0\x01=\x02Power", 16) << 0;
        QTest::newRow("other sections only") << QByteArray("[CONNECTION]\nCOM Port = 3\n") << 0;
        // The valid Power line comes before the padding, so an unchanged block shows that nothing
        // is taken from an oversized file, not even its readable start.
        QTest::newRow("too large")
            << QByteArray("[PARA0]\nPower = 900\n") + QByteArray(kIniFileMaxBytes, ' ') << -1;
        // Opening a pipe for reading normally blocks until a writer appears, so the reader has to
        // turn it down without waiting.
        QTest::newRow("FIFO") << QByteArray("<fifo>") << -1;
    }
    void iniBadFiles() {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        // One name per row keeps the rows apart: mkfifo() fails on an existing name, and the
        // missing row needs a name that nothing has created.
        const QString file = path(QString("bad-%1.ini").arg(QTest::currentDataTag()));
        if (content == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (!content.isNull())
            writeAll(file, content);
        // With an identified sensor, a result of 0 can only come from the file's content.
        sensor().geometry.HWTYPE = 1;
        // Starting from non-default values also exposes a reader that resets the block to defaults
        // on failure.
        ParameterBlock read = distinctBlock();
        QCOMPARE(ReadParaFromFileI(read, file, sensor().geometry), result);
        QCOMPARE(values(read), values(distinctBlock()));
    }

    // A file that cannot be written is reported, not passed over.
    void iniWriteFailure() {
        QVERIFY(SendParaToFileI(distinctBlock(), path("no-such-folder/new.ini")) < 0);
    }

    // Lines 27 to 30 hold um-Slope and um-Offset, low half first.
    void columnWordsSplitTheWideValues() {
        // columnWords() takes no argument and reads the sensor's own block, so the test values
        // have to be placed there first.
        sensor().parameter = distinctBlock();
        const std::array<uint32_t, 30> words = columnWords();
        QCOMPARE(words[0], 101u);
        // Indexes 14 and 15 lie on either side of the border between the 15 words of para0 and
        // those of para1, and 25 is the last word before the split values.
        QCOMPARE(words[14], paramValue(sensor().parameter, paramTable[14]));
        QCOMPARE(words[15], paramValue(sensor().parameter, paramTable[15]));
        QCOMPARE(words[25], paramValue(sensor().parameter, paramTable[25]));
        QCOMPARE((std::array<uint32_t, 4>{words[26], words[27], words[28], words[29]}),
                 (std::array<uint32_t, 4>{0x1234, 0x8000, 0xFFFF, 0xFFFF}));
    }

    // Exported and imported again, all 30 words return; the file is a column
    // of 30 numbers in fields of 6.
    void columnRoundTrip() {
        sensor().parameter = distinctBlock();
        SetPanelValues();
        GetPanelValues();
        // Taken after the pass through the panel, so the comparison allows for any change the
        // panel makes to a value.
        const ParameterBlock exported = sensor().parameter;
        QCOMPARE(SendParaToFile(path("round.cfg")), 0);
        const QByteArray text = readAll(path("round.cfg"));
        QCOMPARE(text.count('\n'), 30);
        // A three-digit Power is therefore preceded by three blanks.
        QVERIFY(
            text.startsWith(QByteArray::number(exported.para0[Power]).rightJustified(6) + '\n'));

        // Overwrites the exported values, so the comparison at the end can only succeed if the
        // import brought them back.
        sensor().parameter = defaultParameters();
        dialog.path = path("round.cfg");
        QCOMPARE(ReadParaFromFile(), 1);
        QCOMPARE(values(sensor().parameter), values(exported));
    }

    // A column file is taken whole or not at all.
    void columnImport_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::addColumn<uint>("power"); // Power afterwards
        // 29 lines of three bytes each. One number in front makes the 30 that the reader wants.
        const QByteArray rest = QByteArray(" 1\n").repeated(29);
        // 1 + 14 * 2 + 1 = 30 numbers, parted by a mix of blanks, tabs and CRLF and with no line
        // end after the last.
        QTest::newRow("blanks and CRLF")
            << "  42 " + QByteArray("1\r\n1\t").repeated(14) + "1" << 1 << 42u;
        QTest::newRow("17 bits take the low 16") << "70000\n" + rest << 1 << 4464u;
        // 4294967296 is 2^32, one more than 32 bits can hold. It is refused, whereas 70000 above
        // is accepted and cut to 16 bits.
        QTest::newRow("beyond 32 bits") << "4294967296\n" + rest << int(ArrayErrRange) << 500u;
        QTest::newRow("too few") << "7\n" + QByteArray(" 1\n").repeated(28) << int(ArrayErrTooFew)
                                 << 500u;
        QTest::newRow("too many") << "7\n" + rest + "1\n" << int(ArrayErrTooMany) << 500u;
        // Keeps 28 of the 29 lines and puts x in the 30th place, so the count is right and only
        // the last entry is bad. Power must still not become 7.
        QTest::newRow("non-number") << "7\n" + rest.left(3 * 28) + "x\n"
                                    << int(ArrayErrNotNumber) << 500u;
        QTest::newRow("empty") << QByteArray() << int(ArrayErrTooFew) << 500u;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << int(ArrayErrNotNumber)
                                << 500u;
        // The 30 numbers are complete and only line ends follow, so size is the sole reason to
        // refuse.
        QTest::newRow("huge") << "7\n" + rest + QByteArray(kArrayFileMaxBytes, '\n')
                              << int(ArrayErrTooLarge) << 500u;
    }
    void columnImport() {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(uint, power);
        dialog.path = path("import.cfg");
        writeAll(dialog.path, content);
        QCOMPARE(ReadParaFromFile(), result);
        QCOMPARE(uint(sensor().parameter.para0[Power]), power);
        // Negative results are the error codes. The whole block is compared, not just Power, to
        // catch a partly applied column.
        if (result < 0) QCOMPARE(values(sensor().parameter), values(defaultParameters()));
    }

    void columnImportCancelled() {
        // init() has left the dialog path empty. Cancelling returns 0, apart from both success (1)
        // and the negative error codes.
        QCOMPARE(ReadParaFromFile(), 0);
        QCOMPARE(values(sensor().parameter), values(defaultParameters()));
    }

    // The reader on its own: separators, limits, and no partial results.
    void parseColumn_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<uint>("max");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<quint32>>("read"); // {9, 9, 9} when refused
        const QList<quint32> untouched{9, 9, 9};
        QTest::newRow("lines") << QByteArray("1\n2\n3\n") << 65535u << 0 << QList<quint32>{1, 2, 3};
        QTest::newRow("CR only, no last line end")
            << QByteArray("1\r2\r3") << 65535u << 0 << QList<quint32>{1, 2, 3};
        // The limit is inclusive: 65535 passes and 65536 in the next row does not.
        QTest::newRow("leading zeros, at the limit")
            << QByteArray("007 65535 0") << 65535u << 0 << QList<quint32>{7, 65535, 0};
        QTest::newRow("above the limit")
            << QByteArray("1 65536 3") << 65535u << int(ArrayErrRange) << untouched;
        // Forty nines would overflow an accumulator several times over. The answer must be a range
        // error, not a wrapped value.
        QTest::newRow("very long number") << QByteArray("1 2 ") + QByteArray(40, '9') << kAnyU32
                                          << int(ArrayErrRange) << untouched;
        QTest::newRow("minus") << QByteArray("1 -2 3") << kAnyU32 << int(ArrayErrNotNumber)
                               << untouched;
        QTest::newRow("plus") << QByteArray("1 +2 3") << kAnyU32 << int(ArrayErrNotNumber)
                              << untouched;
        QTest::newRow("decimal point")
            << QByteArray("1 2.5 3") << kAnyU32 << int(ArrayErrNotNumber) << untouched;
        QTest::newRow("digits run into letters")
            << QByteArray("1 2ab 3") << kAnyU32 << int(ArrayErrNotNumber) << untouched;
        QTest::newRow("comma separated")
            << QByteArray("1,2,3") << kAnyU32 << int(ArrayErrNotNumber) << untouched;
        // Without the length of 6 the text would stop at the NUL as "1 2" and fail for too few
        // numbers instead.
        QTest::newRow("NUL byte") << QByteArray("1 2\0 3", 6) << kAnyU32 << int(ArrayErrNotNumber)
                                  << untouched;
        QTest::newRow("blanks only")
            << QByteArray(" \r\n\t") << kAnyU32 << int(ArrayErrTooFew) << untouched;
    }
    void parseColumn() {
        QFETCH(QByteArray, text);
        QFETCH(uint, max);
        QFETCH(int, result);
        QFETCH(QList<quint32>, read);
        // Nines do not occur in the accepted results, so any element written before a refusal
        // shows up.
        std::array<uint32_t, 3> got{9, 9, 9};
        // The leading :: is required, because this slot has the same name as the free function and
        // hides it.
        QCOMPARE(::parseColumn(text, got, max), result);
        QCOMPARE((QList<quint32>{got[0], got[1], got[2]}), read);
    }

    // Fields are a minimum width: wider numbers are never cut.
    void columnTextWidth() {
        const std::array<uint32_t, 3> v{0, 65535, 4294967295u};
        // 0 gets five blanks, 65535 gets one, and the ten-digit number runs past the field in
        // full.
        QCOMPARE(columnText(v, 6), QByteArray("     0\n 65535\n4294967295\n"));
    }

    // The writer replaces a file whole; a failed write keeps the old one.
    void arrayToFileReplaces() {
        const std::array<uint32_t, 2> v{1, 2};
        // The old content is longer than the 8 bytes that replace it, so a write without
        // truncation would leave some x behind.
        writeAll(path("col.txt"), QByteArray(100, 'x'));
        QCOMPARE(ArrayToFile(path("col.txt"), v, 3), 0);
        QCOMPARE(readAll(path("col.txt")), QByteArray("  1\n  2\n"));
        QCOMPARE(ArrayToFile(path("no-such-folder/col.txt"), v, 3), int(ArrayErrOpen));
        std::array<uint32_t, 2> back{};
        QCOMPARE(FileToArray(path("missing.txt"), back, kAnyU32), int(ArrayErrOpen));
    }
};

// Runs the slots under a GUI application object. The moc include has to follow the class, since
// Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TstParafile)
#include "tst_parafile.moc"
