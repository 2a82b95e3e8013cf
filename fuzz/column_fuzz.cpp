// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the column reader of the column-format parameter
// file. A read either fails and leaves the values alone, or succeeds, and
// then the column written from those values reads back to the same values.
#include "platform/arrayfile.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {
constexpr int kWords = 30;
constexpr uint32_t kUntouched = 0xA5A5A5A5u;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    std::array<uint32_t, kWords> values;
    values.fill(kUntouched);
    if (parseColumn(text, values, UINT32_MAX) != 0) {
        for (uint32_t v : values)
            if (v != kUntouched) __builtin_trap();
        return 0;
    }
    std::array<uint32_t, kWords> back{};
    if (parseColumn(columnText(values, 6), back, UINT32_MAX) != 0 || back != values)
        __builtin_trap();
    return 0;
}
