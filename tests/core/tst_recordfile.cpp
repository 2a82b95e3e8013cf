// SPDX-License-Identifier: GPL-3.0-or-later
// The record file byte for byte: header lines per mode, rows, the samples of
// a recorder frame, and the recording time shown in days, hours, minutes and
// seconds.
#include "core/recordfile.h"

#include <QTest>

#include <cmath>

namespace {
// Compares the writer's output with complete expected byte strings, so a changed tab, line end or
// number format fails a row. The expected headers are put together from small helpers around one
// fixed start time, and the slots feed headers, rows and recorder frames through the functions
// under test. The time checks cover two separate steps: the expected duration from sample count
// and increment, and the split of seconds into days, hours, minutes and seconds.
const QDateTime kStart(QDate(2024, 3, 5), QTime(14, 7, 9));

// The lines every header starts with, up to the increment.
QByteArray headStart(const QByteArray& increment) {
    // The month comes before the day: 5 March is written 03-05. The start date has different day
    // and month numbers so that a swap is noticed.
    return "Date:\t03-05-2024\r\nTime:\t14:07:09\r\nTime-Increment[s]:\t" + increment + "\r\n";
}

// Offset and slope lines; \xB5 is the micro sign in Latin-1.
QByteArray scaleLines(const QByteArray& offset, const QByteArray& slope) {
    // A hex escape takes in all hex digits that follow it. The letter m is not one, so \xB5 ends
    // where it should; a unit starting with a to f would need a split literal.
    return "Offset-Value [\xB5m]:\t" + offset + "\r\nSlope-Value [\xB5m/pixel]:\t" + slope + "\r\n";
}

// This column name spells the unit um in ASCII, while the offset and slope lines and the mode 3
// columns use the Latin-1 micro sign.
const QByteArray kColumnsPolled = "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\tM-VAL[um]\r\n";
} // namespace

class TstRecordFile : public QObject {
    Q_OBJECT
  private slots:
    void header_data();
    void header();
    void row_data();
    void row();
    void recorderFrameWords();
    void recTime_data();
    void recTime();
    void expectedTime_data();
    void expectedTime();
};

void TstRecordFile::header_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("increment");
    QTest::addColumn<uint>("umSlope");
    QTest::addColumn<uint>("umOffset");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("mode 0, 1 um per pixel") << 0 << 1000 << 0.05 << 1024u << 32767u
                                            << headStart("0.05") + "Number of Samples:\t1000\r\n" +
                                                   scaleLines("0", "1") + kColumnsPolled;
    // The 5 passed in is ignored in this mode.
    QTest::newRow("mode 1 always names 32000 samples")
        << 1 << 5 << 2.5 << 1024u << 32767u
        << headStart("2.5") + "Number of Samples:\t32000\r\n" + scaleLines("0", "1") +
               kColumnsPolled;
    // The words are turned back into units: offset 32777 - 32767 = 10 um, slope 1536 / 1024 = 1.5
    // um per pixel.
    QTest::newRow("mode 2: four columns")
        << 2 << 7 << 0.1 << 1536u << 32777u
        << headStart("0.1") + "Number of Samples:\t7\r\n" + scaleLines("10", "1.5") +
               "M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\r\n";
    QTest::newRow("mode 3: three columns, micrometres first")
        << 3 << 7 << 0.1 << 1536u << 32777u
        << headStart("0.1") + "Number of Samples:\t7\r\n" + scaleLines("10", "1.5") +
               "M-VAL[\xB5m]\tM-VALUE\tEDGES\r\n";
    // Offset 32712 - 32767 = -55 and slope 34052 / 1024 = 33.25390625. The slope is written with
    // all its digits, so the word can be recovered from the text.
    QTest::newRow("calibrated line: negative offset, fractional slope")
        << 0 << 0 << 1.0 << 34052u << 32712u
        << headStart("1") + "Number of Samples:\t0\r\n" + scaleLines("-55", "33.25390625") +
               kColumnsPolled;
    QTest::newRow("sample count above 32767 stays positive")
        << 0 << 40000 << 3600.0 << 1024u << 32767u
        << headStart("3600") + "Number of Samples:\t40000\r\n" + scaleLines("0", "1") +
               kColumnsPolled;
    // The slope is single precision: 4194303.999 rounds to 4194304. Both words
    // are unsigned.
    QTest::newRow("largest words") << 0 << 65535 << 0.001 << 0xFFFFFFFFu << 0xFFFFFFFFu
                                   << headStart("0.001") + "Number of Samples:\t65535\r\n" +
                                          scaleLines("4294934528", "4194304") + kColumnsPolled;
    // An offset word of 0 is not treated as a missing calibration: the bias is still subtracted,
    // giving -32767.
    QTest::newRow("no offset word") << 0 << 1 << 0.05 << 0u << 0u
                                    << headStart("0.05") + "Number of Samples:\t1\r\n" +
                                           scaleLines("-32767", "0") + kColumnsPolled;
}

void TstRecordFile::header() {
    QFETCH(int, mode);
    QFETCH(int, samples);
    QFETCH(double, increment);
    QFETCH(uint, umSlope);
    QFETCH(uint, umOffset);
    QFETCH(QByteArray, expected);
    // The members are filled by position, so a reordered struct could swap mode and words here
    // without a compile error where the types allow it.
    const RecordHeader h{kStart, increment, uint16_t(samples), mode, umSlope, umOffset};
    QCOMPARE(recordHeader(h), expected);
}

void TstRecordFile::row_data() {
    QTest::addColumn<QList<uint>>("values"); // Mvalue, Ledge, Redge, edcnt, umValue
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QList<uint>{450, 220, 670, 2, 14960}
                           << QByteArray("450\t220\t670\t2\t14960\r\n");
    QTest::newRow("16-bit values are never negative")
        << QList<uint>{65535, 32768, 0, 65535, 0} << QByteArray("65535\t32768\t0\t65535\t0\r\n");
    // A line with a negative offset gives negative micrometres near width 0.
    QTest::newRow("micrometres are signed")
        << QList<uint>{1, 0, 1, 2, 0xFFFFFFECu} << QByteArray("1\t0\t1\t2\t-20\r\n");
    // 65536 needs the 17th bit, so cutting the value to 16 bits would print 0.
    QTest::newRow("micrometres beyond 16 bits")
        << QList<uint>{0, 0, 0, 0, 65536} << QByteArray("0\t0\t0\t0\t65536\r\n");
}

void TstRecordFile::row() {
    QFETCH(QList<uint>, values);
    QFETCH(QByteArray, expected);
    const RecordSample s{uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]),
                         uint16_t(values[3]), values[4]};
    QCOMPARE(recordRow(s), expected);
}

// Words after the type word: measured value, left edge, right edge,
// micrometres low then high half, edges; the rest are not the sample's.
void TstRecordFile::recorderFrameWords() {
    // The two micrometre halves differ, so swapping them would give 0x00010002 and fail. The 99
    // and the sevens are fillers that must not turn up in the sample.
    const std::array<uint16_t, 16> words{451, 220, 671, 0x0001, 0x0002, 2, 99, 7,
                                         7,   7,   7,   7,      7,      7, 7,  7};
    const RecordSample s = recorderSample(words);
    QCOMPARE(s.Mvalue, uint16_t(451));
    QCOMPARE(s.Ledge, uint16_t(220));
    QCOMPARE(s.Redge, uint16_t(671));
    QCOMPARE(s.edcnt, uint16_t(2));
    QCOMPARE(s.umValue, 0x00020001u);
    QCOMPARE(recordRow(s), QByteArray("451\t220\t671\t2\t131073\r\n"));
}

void TstRecordFile::recTime_data() {
    QTest::addColumn<qulonglong>("seconds");
    QTest::addColumn<QList<uint>>("expected"); // days, hours, minutes, seconds
    QTest::newRow("zero") << 0ull << QList<uint>{0, 0, 0, 0};
    QTest::newRow("under a minute") << 59ull << QList<uint>{0, 0, 0, 59};
    // 86400 + 3600 + 60 + 1 = 90061, so each unit must take its share before the next one sees the
    // remainder.
    QTest::newRow("one of each") << 90061ull << QList<uint>{1, 1, 1, 1};
    QTest::newRow("last second of a day") << 86399ull << QList<uint>{0, 23, 59, 59};
    // 235926000 = 2730 x 86400 + 54000, and 54000 s are 15 hours. Days are not limited to a small
    // range.
    QTest::newRow("largest expected: 65535 x 3600 s")
        << 235926000ull << QList<uint>{2730, 15, 0, 0};
}

void TstRecordFile::recTime() {
    QFETCH(qulonglong, seconds);
    QFETCH(QList<uint>, expected);
    const RecTime t = CalcRecTime(seconds);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the list at its commas into further macro arguments.
    QCOMPARE((QList<uint>{t.days, t.hours, t.minutes, t.seconds}), expected);
}

void TstRecordFile::expectedTime_data() {
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("increment");
    QTest::addColumn<qulonglong>("seconds");
    QTest::newRow("1000 x 0.05 s") << 1000 << 0.05 << 50ull;
    // 19 x 0.1 = 1.9 s, shown as 1.
    QTest::newRow("truncated, not rounded") << 19 << 0.1 << 1ull;
    QTest::newRow("just under a second") << 3 << 0.3 << 0ull;
    QTest::newRow("no samples") << 0 << 5.0 << 0ull;
    // Converting a negative floating-point value to an unsigned integer is undefined in C++ when
    // its whole part is below zero, so the result has to be forced to 0 before the conversion.
    QTest::newRow("negative increment") << 5 << -1.0 << 0ull;
    // A comparison with NaN is false, so a plain test for "below zero" would let it through to an
    // undefined conversion; the guard has to cover this case too.
    QTest::newRow("increment not a number") << 5 << std::nan("") << 0ull;
    QTest::newRow("largest") << 65535 << 3600.0 << 235926000ull;
}

void TstRecordFile::expectedTime() {
    QFETCH(int, samples);
    QFETCH(double, increment);
    QFETCH(qulonglong, seconds);
    QCOMPARE(expectedRecSeconds(uint16_t(samples), increment), seconds);
}

QTEST_APPLESS_MAIN(TstRecordFile)
#include "tst_recordfile.moc"
