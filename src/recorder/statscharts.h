// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view's graphs drawn on the project's graph control: the
// values (or subgroup means) and the (moving) ranges of a control chart with
// centre line, control limits, tolerance limits and the points that break a
// run rule; the histogram with the fitted normal curve and the tolerance
// limits. Each drawing returns the handles of what it plotted, so a test can
// ask the control what is drawn. The same data as CSV text.
#pragma once

#include "statsmodel.h"

#include <QString>

#include <optional>
#include <vector>

class GraphCtrl;

struct ValueChartPlots {
    int values = -1; // a column's minimum and maximum, or each value
    int centre = -1;
    int lower = -1; // control limits
    int upper = -1;
    int toleranceLower = -1;
    int toleranceUpper = -1;
    int marks = -1; // the points breaking a run rule, x = point number
};

struct RangeChartPlots {
    int ranges = -1;
    int centre = -1;
    int lower = -1;
    int upper = -1;
    int marks = -1;
};

struct HistogramPlots {
    std::vector<int> bars;
    int curve = -1;
    int toleranceLower = -1;
    int toleranceUpper = -1;
};

// Axis titles and keys for the quantity and subgroup size.
void labelCharts(GraphCtrl& values, GraphCtrl& ranges, GraphCtrl& histogram, StatsQuantity quantity,
                 int subgroupSize);
// Each replaces what the graph showed. Points are numbered from 1 on the x
// axis; a reduced series shows each column at the number of its first point.
ValueChartPlots drawValueChart(GraphCtrl& graph, const ControlChart& chart,
                               const std::optional<ToleranceBand>& band);
RangeChartPlots drawRangeChart(GraphCtrl& graph, const ControlChart& chart);
HistogramPlots drawHistogram(GraphCtrl& graph, const StatsSeries& series,
                             const std::optional<ToleranceBand>& band);

// The rules a point broke, in words.
QString ruleText(unsigned rules);
// One row per column of the chart with its limits; empty without a point.
QString controlChartCsv(const StatsSeries& series, const std::optional<ToleranceBand>& band);
// One row per bin with the fitted normal count; empty without a value.
QString histogramCsv(const StatsSeries& series);
