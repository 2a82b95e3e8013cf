// SPDX-License-Identifier: GPL-3.0-or-later
#include "lintable.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <optional>

namespace {
// A page is a whole number of blocks (256 / 8 = 32), so no block runs over the end of a page;
// xflashBlock relies on this.
constexpr int kBlockWords = 8;
constexpr int kPageWords = 256;
constexpr int kFirstPage = 2;

// A whole number: an optional sign and at least one digit. Magnitudes stop
// growing past the 16-bit range, so long numbers cannot overflow.
std::optional<int> wholeNumber(const QByteArray& text) {
    // The text must not be empty, as front() is read at once; parseLinFile skips blank lines
    // before it calls.
    const qsizetype digitsFrom = (text.front() == '-' || text.front() == '+') ? 1 : 0;
    if (digitsFrom == text.size()) return std::nullopt;
    int value = 0;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // The cap keeps the next step well within int (100000 * 10 + 9) yet lies outside 16 bits,
        // so "99999999999" is refused as OutOfRange and not as NotANumber.
        value = std::min(value * 10 + (text[i] - '0'), 100000);
    }
    return text.front() == '-' ? -value : value;
}

LinFileRead refused(LinFileError error, int line) {
    return {error, line, {}};
}
} // namespace

int linTableSize(uint16_t hwtype) {
    return hwtype == 400 ? 1024 : 2048;
}

LinFileRead parseLinFile(const QByteArray& text, int tableSize) {
    if (text.size() > kLinFileMaxBytes) return refused(LinFileError::TooLarge, 0);
    std::vector<int16_t> table;
    // A negative size would turn into a huge size_t here.
    table.reserve(size_t(std::max(tableSize, 0)));
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        // Also drops the CR of a CR LF line end.
        const QByteArray item = lines[i].trimmed();
        if (item.isEmpty()) continue;
        const std::optional<int> value = wholeNumber(item);
        if (!value) return refused(LinFileError::NotANumber, lineNo);
        if (*value < INT16_MIN || *value > INT16_MAX)
            return refused(LinFileError::OutOfRange, lineNo);
        // Tested before the push, so the line reported is that of the first surplus number; blank
        // lines after a full table are still accepted.
        if (int(table.size()) == tableSize) return refused(LinFileError::TooMany, lineNo);
        table.push_back(int16_t(*value));
    }
    if (int(table.size()) < tableSize) return refused(LinFileError::TooFew, 0);
    return {LinFileError::None, 0, std::move(table)};
}

uint16_t linFlashWord(int16_t value) {
    // The sum is formed in int and then cut to 16 bits: -32767 gives 0, 32767 gives 65534, and
    // -32768 gives -1, which wraps to 65535.
    return uint16_t(int(value) + 32767);
}

std::vector<uint16_t> linFlashWords(std::span<const int16_t> table) {
    std::vector<uint16_t> words(table.size());
    std::transform(table.begin(), table.end(), words.begin(), linFlashWord);
    return words;
}

int xflashBlockCount(int tableSize) {
    return tableSize / kBlockWords;
}

XFlashBlock xflashBlock(std::span<const uint16_t> flashWords, int i) {
    const int index = i * kBlockWords;
    Q_ASSERT(i >= 0 && size_t(index + kBlockWords) <= flashWords.size());
    // Block 33 starts at word 264: page 2 + 264 / 256 = 3, offset 264 % 256 = 8.
    XFlashBlock block{uint16_t(kFirstPage + index / kPageWords), uint16_t(index % kPageWords), {}};
    std::copy_n(flashWords.subspan(size_t(index), kBlockWords).begin(), kBlockWords,
                block.words.begin());
    return block;
}
