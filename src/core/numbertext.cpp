// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbertext.h"

#include <charconv>

namespace {
// Room for any 64-bit integer, and for a double in fixed notation with the
// few decimals a time stamp has.
constexpr int kRoom = 352;
} // namespace

void appendInteger(QByteArray& text, int64_t value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr - digits);
}

void appendFixed(QByteArray& text, double value, int decimals) {
    char digits[kRoom];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    text.append(digits, written.ec == std::errc() ? written.ptr - digits : 0);
}
