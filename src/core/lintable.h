// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation table on its way from a text file into the sensor's
// X-FLASH: the file holds one whole number per line, a signed 16-bit
// correction; each is kept in the flash as (value + 32767) mod 2^16, and the
// table is written in blocks of 8 words, 32 blocks to a 256-word page, from
// page 2 on.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A linearisation file longer than this is refused unread: the largest table
// takes well under 20 KB. Readers take one byte more to tell a file at the
// limit from a longer one.
constexpr qsizetype kLinFileMaxBytes = 256 * 1024;

enum class LinFileError {
    None,
    TooLarge,   // longer than kLinFileMaxBytes
    NotANumber, // a line holds something else than one whole number
    OutOfRange, // a number outside -32768 ... 32767
    TooFew,     // fewer numbers than the table holds
    TooMany,    // more numbers than the table holds
};

struct LinFileRead {
    LinFileError error;
    int line;                   // 1-based line of the fault; 0 when none or not tied to a line
    std::vector<int16_t> table; // exactly the table size on success, else empty
};

// 1024 words for hardware type 400, 2048 for any other.
int linTableSize(uint16_t hwtype);
// Reads exactly tableSize numbers, one per line; lines may end in LF or CR LF,
// white space around a number and lines holding only white space are allowed.
// Any fault refuses the file as a whole.
LinFileRead parseLinFile(const QByteArray& text, int tableSize);

// The flash word of a correction, (value + 32767) mod 2^16: 0 becomes 0x7FFF.
uint16_t linFlashWord(int16_t value);
std::vector<uint16_t> linFlashWords(std::span<const int16_t> table);

// One write request: 8 table words at a word offset (0, 8 ... 248) of a page.
struct XFlashBlock {
    uint16_t page;
    uint16_t offset;
    std::array<uint16_t, 8> words;
};

// Number of write requests for a table: 256 for 2048 words, 128 for 1024.
int xflashBlockCount(int tableSize);
// Block i (0 ... xflashBlockCount - 1) of a table of flash words, which holds
// at least 8 (i + 1) words: page 2 + i / 32, offset 8 (i mod 32), table words
// from 8 i on.
XFlashBlock xflashBlock(std::span<const uint16_t> flashWords, int i);
