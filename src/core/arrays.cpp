// SPDX-License-Identifier: GPL-3.0-or-later
#include "arrays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

int Shift(const double* input, int n, int shifts, double* output) {
    if (!input || !output || n < 0) return -1;
    // Widened so that the magnitude of the most negative shift is representable.
    const long long moved = std::max(0LL, n - std::llabs(static_cast<long long>(shifts)));
    const std::size_t keep = static_cast<std::size_t>(moved);
    const std::size_t gap = static_cast<std::size_t>(n) - keep;
    // memmove first, then the zero fill: correct for any overlap of the arrays.
    if (shifts >= 0) {
        std::memmove(output + gap, input, keep * sizeof(double));
        std::fill(output, output + gap, 0.0);
    } else {
        std::memmove(output, input + gap, keep * sizeof(double));
        std::fill(output + keep, output + n, 0.0);
    }
    return 0;
}
