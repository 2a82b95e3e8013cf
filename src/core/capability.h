// SPDX-License-Identifier: GPL-3.0-or-later
// Process capability against a tolerance band, and the within-subgroup
// spread it is computed from. The within spread is the short-term variation
// of the process: the average moving range of consecutive single values, or
// the average range of subgroups of 2 to 10 values, each divided by the
// bias constant d2 of its subgroup size. Indices from the within spread are
// Cp and Cpk, from the overall sample standard deviation Pp and Ppk; the
// formulas are the same. One pass, constant memory.
#pragma once

#include <cstdint>
#include <optional>

struct ToleranceBand {
    double lower;
    double upper;
};

// Subgroup sizes for which the range constants are tabulated; a size of 1
// means single values, whose moving range spans two.
constexpr int kMinSubgroupSize = 1;
constexpr int kMaxSubgroupSize = 10;

// Mean range of n normal values in units of their standard deviation; n from
// 2 to 10.
double d2(int n);
// Lower and upper range-chart factors D3 and D4: the range chart's limits are
// D3 and D4 times the average range; n from 2 to 10.
double rangeFactorLower(int n);
double rangeFactorUpper(int n);

// (upper - lower) / 6 sigma. Undefined without a band, with a band whose
// upper limit lies below its lower one, or without spread.
std::optional<double> capabilityIndex(const std::optional<ToleranceBand>& band,
                                      std::optional<double> sigma);
// min(upper - mean, mean - lower) / 3 sigma; negative when the mean lies
// outside the band. Undefined in the same cases as capabilityIndex().
std::optional<double> centredCapabilityIndex(const std::optional<ToleranceBand>& band,
                                             std::optional<double> mean,
                                             std::optional<double> sigma);

// The within standard deviation of a series taken one value at a time. With
// a subgroup size of 1 each value after the first adds the moving range to
// its predecessor; with n from 2 to 10 each n consecutive values form a
// subgroup whose range is added once it is complete.
class WithinSpread {
  public:
    // Sizes outside 1 to 10 are taken as the nearest allowed size.
    explicit WithinSpread(int subgroupSize = 1);

    void add(double value);

    int subgroupSize() const { return size; }
    // Moving ranges or complete subgroups seen so far.
    int64_t ranges() const { return rangeCount; }
    std::optional<double> averageRange() const;
    // Average range / d2; undefined before the first range.
    std::optional<double> standardDeviation() const;

  private:
    void addRange(double range);

    int size;
    int inGroup = 0; // values of the open subgroup, or 1 once a value was seen
    double groupLow = 0.0;
    double groupHigh = 0.0;
    double previous = 0.0;
    int64_t rangeCount = 0;
    double rangeMean = 0.0; // running mean of the ranges
};
