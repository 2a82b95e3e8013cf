// SPDX-License-Identifier: GPL-3.0-or-later
#include "arrayfile.h"
#include "readfile.h"

#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {
// Turns unsigned numbers into a column of decimal text and back, in memory or through a file.
// ArrayToFile() formats the whole column before writing it to a QSaveFile; FileToArray() reads a
// size-limited text and leaves every check of its content to parseColumn().
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

QByteArray columnText(std::span<const uint32_t> values, int width) {
    QByteArray text;
    for (uint32_t value : values)
        text += QByteArray::number(value).rightJustified(width, ' ') + '\n';
    return text;
}

int parseColumn(const QByteArray& text, std::span<uint32_t> values, uint32_t maxValue) {
    // Numbers gather here first, so that an error late in the text leaves the caller's values
    // untouched.
    std::vector<uint32_t> read;
    read.reserve(values.size());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        uint64_t value = 0;
        for (; i < size && isDigit(text[i]); ++i) {
            // With maxValue 255 the text "256" gives 2, 25, 256 and is refused at the third digit.
            // Before each step value is at most maxValue, a 32-bit number, so ten times it plus
            // nine fits.
            value = value * 10 + uint64_t(text[i] - '0');
            // Checked digit by digit, so value never exceeds 64 bits.
            if (value > maxValue) return ArrayErrRange;
        }
        // Also catches a number run into letters, such as "12ab".
        if (i < size && !isSeparator(text[i])) return ArrayErrNotNumber;
        // Tested once a further number has been read in full, so blanks or line ends after the
        // last expected number do no harm.
        if (read.size() == values.size()) return ArrayErrTooMany;
        read.push_back(uint32_t(value));
    }
    if (read.size() < values.size()) return ArrayErrTooFew;
    std::copy(read.begin(), read.end(), values.begin());
    return 0;
}

int ArrayToFile(const QString& path, std::span<const uint32_t> values, int width) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return ArrayErrOpen;
    const QByteArray text = columnText(values, width);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return ArrayErrOpen;
    }
    return file.commit() ? 0 : ArrayErrOpen;
}

int FileToArray(const QString& path, std::span<uint32_t> values, uint32_t maxValue) {
    QByteArray text;
    const int read = readRegularFile(path, kArrayFileMaxBytes, text);
    // An oversized file keeps its own error code; the other negative results all become
    // ArrayErrOpen.
    if (read == ReadErrTooLarge) return ArrayErrTooLarge;
    if (read < 0) return ArrayErrOpen;
    return parseColumn(text, values, maxValue);
}
