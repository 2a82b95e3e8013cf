// SPDX-License-Identifier: GPL-3.0-or-later
#include "histogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Chooses bins for a range of values, counts values into them and computes the bell curve to draw
// over them. The layout starts half a step below the lowest value, and the histogram files each
// value by its distance from that start.
HistogramLayout histogramLayout(double low, double high, int64_t count, double resolution) {
    const double step = resolution > 0.0 ? resolution : 1.0;
    const double wanted =
        std::clamp(std::ceil(std::sqrt(double(std::max<int64_t>(count, 1)))), 5.0, 50.0);
    const double span = std::max(high - low, 0.0);
    // Low 0, high 100, count 100 and step 1 want 10 bins: width 10, start -0.5, and 11 bins to
    // reach 100.
    const double width = std::max(1.0, std::ceil(span / step / wanted)) * step;
    const double start = low - step / 2.0;
    return {start, width, int(std::floor((high - start) / width)) + 1};
}

Histogram::Histogram(const HistogramLayout& layout)
    : bins(layout), binCounts(size_t(std::max(layout.bins, 0)), 0) {}

void Histogram::add(double value) {
    // Stays a double until it is known to be in range, so a far-off value cannot overflow the
    // index.
    const double position = std::floor((value - bins.start) / bins.width);
    if (position < 0.0) {
        ++under;
    } else if (position < bins.bins) {
        ++binCounts[size_t(position)];
    } else {
        ++over;
    }
}

std::vector<std::pair<double, double>> normalCurve(double mean, double deviation, int64_t count,
                                                   double binWidth, double from, double to,
                                                   int points) {
    std::vector<std::pair<double, double>> curve;
    if (points < 2 || !(deviation > 0.0)) return curve;
    curve.reserve(size_t(points));
    const double scale = double(count) * binWidth / (deviation * std::sqrt(2.0 * std::numbers::pi));
    for (int i = 0; i < points; ++i) {
        const double x = from + (to - from) * i / (points - 1);
        const double z = (x - mean) / deviation;
        curve.emplace_back(x, scale * std::exp(-0.5 * z * z));
    }
    return curve;
}
