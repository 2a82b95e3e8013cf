// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the linearisation file, for both
// table sizes. A file is either refused with an empty table, or read into
// exactly the table size; a read table split into block writes covers pages
// 2 onwards with every value once, and written back as text reads the same.
#include "core/lintable.h"

#include <cstddef>
#include <cstdint>

namespace {
void check(const QByteArray& text, int size) {
    const LinFileRead read = parseLinFile(text, size);
    if (read.error != LinFileError::None) {
        if (!read.table.empty()) __builtin_trap();
        return;
    }
    if (int(read.table.size()) != size) __builtin_trap();
    const std::vector<uint16_t> flash = linFlashWords(read.table);
    for (int i = 0; i < xflashBlockCount(size); ++i) {
        const XFlashBlock b = xflashBlock(flash, i);
        const int index = (b.page - 2) * 256 + b.offset;
        for (int k = 0; k < 8; ++k)
            if (uint16_t(b.words[size_t(k)] - 32767) != uint16_t(read.table[size_t(index + k)]))
                __builtin_trap();
    }
    QByteArray back;
    for (int16_t v : read.table)
        back += QByteArray::number(v) + '\n';
    if (parseLinFile(back, size).table != read.table) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    check(text, linTableSize(400));
    check(text, linTableSize(0));
    // A short table, so that short inputs reach the read path as well.
    check(text, 8);
    return 0;
}
