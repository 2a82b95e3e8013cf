// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a record file back, the inverse of recordHeader() and recordRow():
// the calibration, increment, sample count and mode from the header, then one
// sample per row. Lines are taken one at a time and none longer than
// kMaxLineBytes is held, so a file of any length, or one with a line of any
// length, is read in little memory. The columns are taken by position: every row
// holds Mvalue, Ledge, Redge, edcnt and umValue, also in modes 2 and 3 whose
// headers name four and three columns. A header that is not a record file's
// ends the reading; a bad row, also one longer than the limit, is skipped and
// reported with its line number.
#pragma once

#include "recordfile.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

struct RecordFileError {
    int64_t line; // from 1
    QString message;
};

class RecordReader {
  public:
    enum class Line { Header, Sample, Skipped, Bad };
    // The longest line taken, line end included: the rows and header lines
    // written are a few dozen bytes.
    static constexpr qsizetype kMaxLineBytes = 1024;

    // Takes the next line, with or without its line end. After a bad header
    // line every further line is Bad too; an empty row is Skipped; a line
    // longer than kMaxLineBytes (or its first kMaxLineBytes + 1 bytes) is Bad.
    Line take(QByteArrayView line);

    // Complete once the column header was read. The mode is 2 or 3 from their
    // column headers; the five-column header is mode 1 when the sample line
    // reads 32000 (as a mode-1 header always does), else mode 0.
    bool headerComplete() const { return lines >= kHeaderLines && !broken; }
    bool headerBroken() const { return broken; }
    const RecordHeader& header() const { return head; }
    // The sample of the last line that gave Line::Sample.
    const RecordSample& sample() const { return last; }

    // Called at the end of the file: reports a header cut short. True when the
    // header was complete.
    bool finish();

    int64_t lineNumber() const { return lines; }
    int64_t samples() const { return good; }
    int64_t badRows() const { return bad; }
    // The first errors, at most kListedErrors.
    static constexpr size_t kListedErrors = 100;
    const std::vector<RecordFileError>& errors() const { return listed; }

  private:
    static constexpr int kHeaderLines = 7;
    Line takeLongLine();
    bool takeHeader(QByteArrayView text);
    bool takeHeaderValue(int line, QByteArrayView value);
    bool takeColumns(QByteArrayView text);
    bool takeRow(QByteArrayView text);
    void report(const QString& message);

    RecordHeader head{};
    QDate date;
    RecordSample last{};
    int64_t lines = 0;
    int64_t good = 0;
    int64_t bad = 0;
    bool broken = false;
    std::vector<RecordFileError> listed;
};

// Reads the device line by line, handing every sample to sampleRead. A line
// longer than the limit is read on to its end but not kept. True when the
// header was a record file's, whatever the rows.
bool readRecord(QIODevice& device, RecordReader& reader,
                const std::function<void(const RecordSample&)>& sampleRead);
