// SPDX-License-Identifier: GPL-3.0-or-later
#include "arrayfile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {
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
            value = value * 10 + uint64_t(text[i] - '0');
            // Checked digit by digit, so value never exceeds 64 bits.
            if (value > maxValue) return ArrayErrRange;
        }
        // Also catches a number run into letters, such as "12ab".
        if (i < size && !isSeparator(text[i])) return ArrayErrNotNumber;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ArrayErrOpen;
    // One byte more than allowed tells a file at the limit from a longer one,
    // also for devices and pipes that report no size.
    const QByteArray text = file.read(kArrayFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) return ArrayErrOpen;
    if (text.size() > kArrayFileMaxBytes) return ArrayErrTooLarge;
    return parseColumn(text, values, maxValue);
}
