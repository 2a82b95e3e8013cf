// SPDX-License-Identifier: GPL-3.0-or-later
#include "recstats.h"

#include <algorithm>
#include <cmath>

// Each value feeds two spread estimates: within takes it in arrival order for Cp and Cpk, the sums
// below give mean, Pp and Ppk. n is raised first because it divides the mean update.
void RecStats::add(double value) {
    within.add(value);
    ++n;
    // Welford: deviations are taken from the running mean, never from zero,
    // so their squares stay of the order of the spread.
    const double delta = value - runningMean;
    runningMean += delta / double(n);
    // delta still refers to the old mean, the second factor to the new one. For 2 then 4: delta 2,
    // new mean 3, so 2 * 1 = 2 is added and the variance is 2 / 1.
    sumSquares += delta * (value - runningMean);
    // The first value seeds both extremes; otherwise the initial 0 would stay the minimum of
    // all-positive data.
    lowest = n == 1 ? value : std::min(lowest, value);
    highest = n == 1 ? value : std::max(highest, value);
}

std::optional<double> RecStats::mean() const {
    if (n == 0) return std::nullopt;
    return runningMean;
}

std::optional<double> RecStats::standardDeviation() const {
    if (n < 2) return std::nullopt;
    return std::sqrt(sumSquares / double(n - 1));
}

std::optional<double> RecStats::minimum() const {
    if (n == 0) return std::nullopt;
    return lowest;
}

std::optional<double> RecStats::maximum() const {
    if (n == 0) return std::nullopt;
    return highest;
}

std::optional<double> RecStats::range() const {
    if (n == 0) return std::nullopt;
    return highest - lowest;
}

std::optional<double> RecStats::pp(const std::optional<ToleranceBand>& band) const {
    return capabilityIndex(band, standardDeviation());
}

std::optional<double> RecStats::ppk(const std::optional<ToleranceBand>& band) const {
    return centredCapabilityIndex(band, mean(), standardDeviation());
}

std::optional<double> RecStats::cp(const std::optional<ToleranceBand>& band) const {
    return capabilityIndex(band, withinDeviation());
}

std::optional<double> RecStats::cpk(const std::optional<ToleranceBand>& band) const {
    // The mean is the overall one, as in ppk(); only the spread differs.
    return centredCapabilityIndex(band, mean(), withinDeviation());
}

ToleranceBand pixelBand(uint16_t teachValue, uint16_t upperTolerance, uint16_t lowerTolerance) {
    // Converting to double first keeps a negative bound: teach 10 with lower tolerance 30 gives
    // -20.
    return {double(teachValue) - lowerTolerance, double(teachValue) + upperTolerance};
}

double micrometresPerPixel(uint32_t umSlope) {
    return umSlope / 1024.0;
}

int64_t offsetMicrometres(uint32_t umOffset) {
    return int64_t(umOffset) - 32767;
}

ToleranceBand micrometreBand(const ToleranceBand& pixels, uint32_t umSlope, uint32_t umOffset) {
    const double scale = micrometresPerPixel(umSlope);
    const double offset = double(offsetMicrometres(umOffset));
    // With slope 2048 and offset word 32767 the scale is 2 and the offset 0, so 100 to 110 pixels
    // become 200 to 220.
    return {pixels.lower * scale + offset, pixels.upper * scale + offset};
}

std::optional<ToleranceBand> pixelBandOf(const ToleranceBand& micrometres, uint32_t umSlope,
                                         uint32_t umOffset) {
    const double scale = micrometresPerPixel(umSlope);
    // Slope 0 maps every pixel to the same micrometre value, so there is nothing to invert and the
    // division must not run.
    if (scale == 0.0) return std::nullopt;
    const double offset = double(offsetMicrometres(umOffset));
    return ToleranceBand{(micrometres.lower - offset) / scale,
                         (micrometres.upper - offset) / scale};
}
