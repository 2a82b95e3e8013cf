// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics view shows of a series of samples, with no widget:
// the summary figures, the control chart and how often each value occurred,
// from which the histogram is binned when it is drawn. Every sample is
// taken once, in constant time; the memory grows only with the number of
// distinct values (whole micrometres or pixels), never with the samples.
#pragma once

#include "core/controlchart.h"
#include "core/histogram.h"
#include "core/recordfile.h"
#include "core/recstats.h"

#include <QString>

#include <cstdint>
#include <map>

// The quantity the view evaluates: the measured value in micrometres (the
// record file's last column) or in pixels (its first).
enum class StatsQuantity { Micrometres, Pixels };

double quantityValue(const RecordSample& sample, StatsQuantity quantity);
// "µm" or "pixel".
QString quantityUnit(StatsQuantity quantity);

// How the within standard deviation is found for a subgroup size: "average
// moving range / d2 (1.128)", or the average range of subgroups of n / d2.
QString withinFormula(int subgroupSize);

// Columns of the control chart on the screen.
constexpr int kChartColumns = 1000;

class StatsSeries {
  public:
    StatsSeries(StatsQuantity quantity, int subgroupSize);

    void add(const RecordSample& sample);

    StatsQuantity quantity() const { return quantity_; }
    const RecStats& stats() const { return stats_; }
    const ControlChart& chart() const { return chart_; }
    ControlChart& chart() { return chart_; }
    // The values binned over their whole range; empty before the first value.
    Histogram histogram() const;

  private:
    StatsQuantity quantity_;
    RecStats stats_;
    ControlChart chart_;
    std::map<int64_t, int64_t> counts_; // value -> how often
};
