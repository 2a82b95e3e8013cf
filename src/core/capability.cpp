// SPDX-License-Identifier: GPL-3.0-or-later
#include "capability.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Control-chart constants for subgroups of 2 to 10, as tabulated in the
// quality-control literature (ASTM E2587, AIAG SPC manual).
constexpr std::array<double, 9> kD2{1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.970, 3.078};
// The zeros up to n = 6 give a lower range limit of 0, which no range can fall below.
constexpr std::array<double, 9> kD3{0.0, 0.0, 0.0, 0.0, 0.0, 0.076, 0.136, 0.184, 0.223};
constexpr std::array<double, 9> kD4{3.267, 2.574, 2.282, 2.114, 2.004, 1.924, 1.864, 1.816, 1.777};

size_t tableIndex(int n) {
    // Sizes outside the table take the nearest entry: n = 1 or 2 reads index 0, n = 10 or more
    // reads index 8.
    return size_t(std::clamp(n, 2, kMaxSubgroupSize) - 2);
}
} // namespace

double d2(int n) {
    return kD2[tableIndex(n)];
}

double rangeFactorLower(int n) {
    return kD3[tableIndex(n)];
}

double rangeFactorUpper(int n) {
    return kD4[tableIndex(n)];
}

std::optional<double> capabilityIndex(const std::optional<ToleranceBand>& band,
                                      std::optional<double> sigma) {
    // Written as !(sigma > 0) so that a NaN sigma is refused too. A band of zero width passes and
    // gives 0.
    if (!band || band->upper < band->lower || !sigma || !(*sigma > 0.0)) return std::nullopt;
    return (band->upper - band->lower) / (6.0 * *sigma);
}

std::optional<double> centredCapabilityIndex(const std::optional<ToleranceBand>& band,
                                             std::optional<double> mean,
                                             std::optional<double> sigma) {
    // Called only for its checks: once it returns a value, band and sigma can be dereferenced
    // below. For a band of 0 to 10, mean 4 and sigma 1 the result is min(6, 4) / 3 = 1.33.
    if (!capabilityIndex(band, sigma) || !mean) return std::nullopt;
    return std::min(band->upper - *mean, *mean - band->lower) / (3.0 * *sigma);
}

WithinSpread::WithinSpread(int subgroupSize)
    : size(std::clamp(subgroupSize, kMinSubgroupSize, kMaxSubgroupSize)) {}

void WithinSpread::add(double value) {
    if (size == 1) {
        const bool first = inGroup == 0;
        // Taken before previous is overwritten; for the very first value it is meaningless and is
        // dropped below.
        const double range = std::abs(value - previous);
        inGroup = 1;
        previous = value;
        if (!first) addRange(range);
        return;
    }
    groupLow = inGroup == 0 ? value : std::min(groupLow, value);
    groupHigh = inGroup == 0 ? value : std::max(groupHigh, value);
    // An incomplete last subgroup adds nothing: 7 values at size 3 give two ranges.
    if (++inGroup < size) return;
    inGroup = 0;
    addRange(groupHigh - groupLow);
}

void WithinSpread::addRange(double range) {
    ++rangeCount;
    // Needs the count already raised. Ranges 2 and 4 move the mean from 0 to 2, then to 2 + (4 -
    // 2) / 2 = 3.
    rangeMean += (range - rangeMean) / double(rangeCount);
}

std::optional<double> WithinSpread::averageRange() const {
    if (rangeCount == 0) return std::nullopt;
    return rangeMean;
}

std::optional<double> WithinSpread::standardDeviation() const {
    if (rangeCount == 0) return std::nullopt;
    return rangeMean / d2(std::max(size, 2));
}
