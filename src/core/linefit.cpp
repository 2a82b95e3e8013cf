// SPDX-License-Identifier: GPL-3.0-or-later
#include "linefit.h"

#include <cmath>

// Fits a least-squares line and turns the line through two measured objects into the sensor's
// integer words. The line is checked before it is converted, because casting a double that does
// not fit an unsigned integer is undefined. Two helpers split the resulting 32-bit values into
// 16-bit words and put them back together.
std::optional<StraightLine> LinFit(std::span<const double> x, std::span<const double> y) {
    const size_t n = x.size();
    if (n < 2 || y.size() != n) return std::nullopt;
    double meanX = 0.0, meanY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= double(n);
    meanY /= double(n);
    // Sums of products of deviations from the means, so that large pixel and
    // micrometre values do not cancel each other out.
    double sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    if (sxx == 0.0) return std::nullopt;
    const double slope = sxy / sxx;
    return StraightLine{slope, meanY - slope * meanX};
}

namespace {
constexpr double kWordLimit = 4294967296.0; // 2^32
constexpr double kOffsetZero = 32767.0;     // um-Offset of a line through the origin

CalFitStatus checkLine(const StraightLine& line) {
    // Must come first: a NaN makes each comparison below false and would end up as Ok.
    if (!std::isfinite(line.slope) || !std::isfinite(line.intercept))
        return CalFitStatus::OutOfRange;
    if (line.slope < 0.0) return CalFitStatus::NegativeSlope;
    if (line.intercept < -kOffsetZero) return CalFitStatus::InterceptTooLow;
    if (line.slope * 1024.0 >= kWordLimit || line.intercept + kOffsetZero >= kWordLimit)
        return CalFitStatus::OutOfRange;
    // A slope of 0.0005 gives 0.512, which truncates to 0.
    if (std::trunc(line.slope * 1024.0) == 0.0) return CalFitStatus::ZeroSlope;
    return CalFitStatus::Ok;
}
} // namespace

CalFit fitDiameterCalibration(const std::array<double, 2>& pixel,
                              const std::array<double, 2>& umeter) {
    const std::optional<StraightLine> line = LinFit(pixel, umeter);
    if (!line) return {CalFitStatus::EqualMeasuredValues, {}, {}};
    const CalFitStatus status = checkLine(*line);
    if (status != CalFitStatus::Ok) return {status, *line, {}};
    // Both values are non-negative here, so the conversion truncates toward zero.
    const SensorScale scale{uint32_t(line->slope * 1024.0),
                            uint32_t(line->intercept + kOffsetZero)};
    // Pixels 100 and 200 for 500 and 1000 um give slope 5 and intercept 0, stored as 5120 and
    // 32767.
    return {CalFitStatus::Ok, *line, scale};
}

std::array<uint16_t, 4> calibrationWords(const SensorScale& scale) {
    return {uint16_t(scale.umSlope), uint16_t(scale.umSlope >> 16), uint16_t(scale.umOffset),
            uint16_t(scale.umOffset >> 16)};
}

SensorScale calibrationFromWords(std::span<const uint16_t, 4> words) {
    // Widened before the shift, since a uint16_t would be promoted to a signed int.
    return {(uint32_t(words[1]) << 16) | words[0], (uint32_t(words[3]) << 16) | words[2]};
}
