// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as a column of ASCII text: one unsigned decimal number per line,
// right-aligned in a field of constant width.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

enum ArrayFileError {
    ArrayErrOpen = -1,      // the file cannot be opened, read or written
    ArrayErrTooLarge = -2,  // longer than any column of numbers this program reads
    ArrayErrNotNumber = -3, // something else than decimal digits and separators
    ArrayErrTooFew = -4,
    ArrayErrTooMany = -5,
    ArrayErrRange = -6, // a number above the largest value allowed
};

// Files are read only up to this many bytes; a longer file is refused, so a
// wrong file chosen by mistake never fills the memory.
constexpr qint64 kArrayFileMaxBytes = 1 << 20;

// The text of a column: each value right-aligned in a field width characters
// wide (wider when it has more digits), each line ended by a line feed.
QByteArray columnText(std::span<const uint32_t> values, int width);
// Reads exactly values.size() numbers, separated by blanks, tabs or line
// ends, each at most maxValue. 0 and values set on success; otherwise a
// negative ArrayFileError and values unchanged.
int parseColumn(const QByteArray& text, std::span<uint32_t> values, uint32_t maxValue);

// Replaces the file by the column text in one step: a failed write leaves the
// old file as it was. 0 on success, else ArrayErrOpen.
int ArrayToFile(const QString& path, std::span<const uint32_t> values, int width);
// Reads the file as parseColumn() reads its text. 0 on success, else negative.
int FileToArray(const QString& path, std::span<uint32_t> values, uint32_t maxValue);
