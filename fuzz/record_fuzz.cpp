// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the record file reader. Read from a device or taken
// line by line, the file gives the same samples, bad rows and errors; every
// sample read, written again as a row, reads back the same; a header read,
// written again, reads back the same.
#include "core/recordreader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Reduces each reading of one input to an Outcome and traps when two readings disagree. The bytes
// go through readRecord on a QBuffer and, with a second reader, line by line through take. If the
// first pass found a header, its header and samples are written out as text and read a third time.
// The reader of the first pass therefore has to outlive that pass, because its header feeds the
// rewrite.
struct Outcome {
    bool header = false;
    std::vector<RecordSample> samples;
    int64_t lines = 0;
    int64_t bad = 0;
    std::vector<int64_t> errorLines;
};

bool same(const RecordSample& a, const RecordSample& b) {
    return a.Mvalue == b.Mvalue && a.Ledge == b.Ledge && a.Redge == b.Redge && a.edcnt == b.edcnt &&
           a.umValue == b.umValue;
}

// The sample counts are compared first, so the loop can index b by a's size.
bool same(const Outcome& a, const Outcome& b) {
    if (a.header != b.header || a.lines != b.lines || a.bad != b.bad ||
        a.errorLines != b.errorLines || a.samples.size() != b.samples.size())
        return false;
    for (size_t i = 0; i < a.samples.size(); ++i)
        if (!same(a.samples[i], b.samples[i])) return false;
    return true;
}

// Call it only when the reader is done, since the counters are copied as they stand. Errors are
// compared by line number alone, and their list must keep within kListedErrors.
Outcome outcomeOf(RecordReader& reader, bool header, std::vector<RecordSample> samples) {
    Outcome o{header, std::move(samples), reader.lineNumber(), reader.badRows(), {}};
    if (reader.errors().size() > RecordReader::kListedErrors) __builtin_trap();
    for (const RecordFileError& e : reader.errors())
        o.errorLines.push_back(e.line);
    return o;
}

Outcome fromDevice(const QByteArray& text, RecordReader& reader) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    std::vector<RecordSample> samples;
    const bool header =
        readRecord(buffer, reader, [&](const RecordSample& s) { samples.push_back(s); });
    // The reader's own count must equal the number of callbacks.
    if (int64_t(samples.size()) != reader.samples()) __builtin_trap();
    return outcomeOf(reader, header, std::move(samples));
}

Outcome byLine(QByteArrayView rest) {
    RecordReader reader;
    std::vector<RecordSample> samples;
    // The loop ends at a broken header. Line counts are compared later, so readRecord has to stop
    // at the same line.
    while (!rest.isEmpty() && !reader.headerBroken()) {
        const qsizetype end = rest.indexOf('\n');
        // The line break stays with its line: "a\nb" is taken as "a\n" and then "b".
        const QByteArrayView line = end < 0 ? rest : rest.first(end + 1);
        rest = rest.sliced(line.size());
        if (reader.take(line) == RecordReader::Line::Sample) samples.push_back(reader.sample());
    }
    const bool header = reader.finish();
    return outcomeOf(reader, header, std::move(samples));
}

void checkWrittenAgain(const RecordHeader& header, const std::vector<RecordSample>& samples) {
    QByteArray text = recordHeader(header);
    for (const RecordSample& s : samples)
        text += recordRow(s);
    RecordReader reader;
    const Outcome again = fromDevice(text, reader);
    // A sample accepted once must be accepted again, so not one rewritten row may count as bad.
    if (!again.header || again.bad != 0 || again.samples.size() != samples.size()) __builtin_trap();
    for (size_t i = 0; i < samples.size(); ++i)
        if (!same(again.samples[i], samples[i])) __builtin_trap();
    // Of the start, only the date is compared. Larger slopes are exempt because 16777217, for
    // example, becomes 16777216 in single precision.
    const RecordHeader& back = reader.header();
    // The slope is written in single precision: exact below 2^24.
    if (back.increment != header.increment || back.samples != header.samples ||
        back.mode != header.mode || back.umOffset != header.umOffset ||
        back.start.date() != header.start.date() ||
        (header.umSlope < (1u << 24) && back.umSlope != header.umSlope))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    RecordReader reader;
    const Outcome read = fromDevice(text, reader);
    if (!same(read, byLine(text))) __builtin_trap();
    // Without a header there is nothing to put above the rows, so such input ends here.
    if (read.header) checkWrittenAgain(reader.header(), read.samples);
    return 0;
}
