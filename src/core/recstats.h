// SPDX-License-Identifier: GPL-3.0-or-later
// Live statistics of one measured quantity of a recording: count, mean,
// sample standard deviation, minimum, maximum, range, and the process
// capability against a tolerance band: the performance Pp and Ppk from the
// overall standard deviation, the capability Cp and Cpk from the within
// spread (moving ranges or subgroup ranges). One pass over the samples in
// constant memory (Welford's update), so a recording of any length costs the
// same and a large mean does not swamp a small spread. A figure that is not
// defined (too few samples, no spread, no band) is std::nullopt, for the
// panel to show as a dash.
#pragma once

#include "capability.h"

#include <cstdint>
#include <optional>

class RecStats {
  public:
    // subgroupSize 1 takes the within spread from moving ranges, 2 to 10 from
    // the ranges of consecutive subgroups of that size.
    explicit RecStats(int subgroupSize = 1) : within(subgroupSize) {}

    void add(double value);

    int64_t count() const { return n; }
    std::optional<double> mean() const;
    // Sample standard deviation (divisor n - 1); needs two samples.
    std::optional<double> standardDeviation() const;
    std::optional<double> minimum() const;
    std::optional<double> maximum() const;
    std::optional<double> range() const;
    // Average range / d2 (capability.h); undefined before the first range.
    std::optional<double> withinDeviation() const { return within.standardDeviation(); }
    const WithinSpread& withinSpread() const { return within; }
    // Pp = (upper - lower) / 6 s and Ppk = min(upper - mean, mean - lower) / 3 s
    // with the overall sample standard deviation s.
    std::optional<double> pp(const std::optional<ToleranceBand>& band) const;
    std::optional<double> ppk(const std::optional<ToleranceBand>& band) const;
    // Cp and Cpk: the same with the within standard deviation.
    std::optional<double> cp(const std::optional<ToleranceBand>& band) const;
    std::optional<double> cpk(const std::optional<ToleranceBand>& band) const;

  private:
    WithinSpread within;
    int64_t n = 0;
    double runningMean = 0.0;
    double sumSquares = 0.0; // sum of squared deviations from the running mean
    double lowest = 0.0;
    double highest = 0.0;
};

// The tolerance band in pixels: Teach-Value - Lower-Tolerance up to
// Teach-Value + Upper-Tolerance, not clipped to the CCD line.
ToleranceBand pixelBand(uint16_t teachValue, uint16_t upperTolerance, uint16_t lowerTolerance);
// Micrometres per pixel, um-Slope / 1024, the word taken as unsigned.
double micrometresPerPixel(uint32_t umSlope);
// Offset in micrometres, um-Offset - 32767, the word taken as unsigned.
int64_t offsetMicrometres(uint32_t umOffset);
// A band in pixels on the sensor's micrometre scale.
ToleranceBand micrometreBand(const ToleranceBand& pixels, uint32_t umSlope, uint32_t umOffset);
// The other way: a band on the micrometre scale in pixels; none on a scale
// of slope 0.
std::optional<ToleranceBand> pixelBandOf(const ToleranceBand& micrometres, uint32_t umSlope,
                                         uint32_t umOffset);
