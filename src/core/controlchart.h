// SPDX-License-Identifier: GPL-3.0-or-later
// Control charts of a measured quantity: individuals and moving range (I-MR)
// for single values, X-bar and range (X-bar-R) for subgroups of 2 to 10. The
// centre line and control limits are computed from the first 25 plotted
// points (values or subgroups) and then frozen, so that a drifting process
// shows against the limits it started with; they can be recomputed from the
// latest 25 points. Each point is checked against the Western Electric run
// rules as it arrives. For display the chart keeps the minimum and maximum of
// the points per screen column, so its memory stays flat however long the
// series grows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The run rules a point breaks, as bits. The first four are the Western
// Electric rules on the individuals or means chart, the last the range chart
// outside its limits.
enum RunRule : unsigned {
    RuleBeyond3Sigma = 1,  // one point beyond 3 sigma
    RuleTwoOfThree = 2,    // 2 of 3 in a row beyond 2 sigma, same side
    RuleFourOfFive = 4,    // 4 of 5 in a row beyond 1 sigma, same side
    RuleEightOneSide = 8,  // 8 in a row on one side of the centre line
    RuleRangeOutside = 16, // range beyond its control limits
};
constexpr int kRunRules = 5;
// Points (or subgroups) the limits are computed from.
constexpr int kBaselinePoints = 25;

// One plotted point: a single value and its moving range to the one before
// (none for the first), or a subgroup's mean and range.
struct ChartPoint {
    double value;
    std::optional<double> range;
};

struct ChartLimits {
    double centre;      // mean of the values or of the subgroup means
    double sigma;       // standard deviation of a plotted point, from the ranges
    double rangeCentre; // average (moving) range
    double rangeLower;  // D3 times the average range
    double rangeUpper;  // D4 times the average range
    double lower() const { return centre - 3.0 * sigma; }
    double upper() const { return centre + 3.0 * sigma; }
};

// The limits from a run of points, sigma = average range / d2 (divided by
// the square root of the subgroup size for means). Undefined when no point
// has a range.
std::optional<ChartLimits> chartLimits(std::span<const ChartPoint> points, int subgroupSize);

// Checks points one by one against frozen limits; remembers the last eight.
class RunRuleCheck {
  public:
    explicit RunRuleCheck(const ChartLimits& limits) : limits(limits) {}
    // The rules broken by this point together with the ones before it.
    unsigned check(const ChartPoint& point);

  private:
    struct Zone {
        int side;  // -1 below the centre line, 1 above, 0 on it
        int level; // sigmas beyond the centre line, 0 to 3
    };
    int countLast(int points, int side, int level) const;

    ChartLimits limits;
    std::array<Zone, 8> recent{}; // recent[0] is the newest
    int held = 0;
};

// The points of a series reduced to at most a given number of columns: each
// column holds the minimum and maximum of its points and the rules they
// break. When the columns are full, neighbours merge and each column takes
// twice as many points.
class ColumnSeries {
  public:
    struct Column {
        double low;
        double high;
        double rangeLow; // NaN when no point of the column has a range
        double rangeHigh;
        unsigned rules;
    };

    // An odd number of columns is taken as the next even one.
    explicit ColumnSeries(int columns);
    void add(const ChartPoint& point);
    // Adds rule bits to the column of an earlier point.
    void mark(int64_t point, unsigned rules);

    const std::vector<Column>& columns() const { return cols; }
    int64_t pointsPerColumn() const { return perColumn; }
    int64_t points() const { return count; }
    bool reduced() const { return perColumn > 1; }

  private:
    void mergePairs();

    size_t capacity;
    std::vector<Column> cols;
    int64_t perColumn = 1;
    int64_t count = 0;
};

struct RuleBreak {
    int64_t point; // index of the plotted point, from 0
    unsigned rules;
};

class ControlChart {
  public:
    // Subgroup size 1 gives an I-MR chart, 2 to 10 an X-bar-R chart; sizes
    // outside are taken as the nearest allowed. columns: the display width.
    explicit ControlChart(int subgroupSize = 1, int columns = 1000);

    void add(double value);
    // Freezes limits from the latest (up to 25) points; the rules check the
    // points from here on against them. Before the first freeze, it freezes
    // early and checks the points held so far.
    void recompute();

    int subgroupSize() const { return size; }
    int64_t points() const { return series.points(); }
    // The frozen limits, or before 25 points the limits of the points so far.
    std::optional<ChartLimits> limits() const;
    bool frozen() const { return frozenLimits.has_value(); }
    const ColumnSeries& display() const { return series; }
    // The first breaks in the order of their points (at most kListedBreaks),
    // and how many points broke each rule, by bit position.
    static constexpr size_t kListedBreaks = 1000;
    const std::vector<RuleBreak>& breaks() const { return listed; }
    const std::array<int64_t, kRunRules>& breakCounts() const { return counts; }

  private:
    void plot(const ChartPoint& point);
    void freeze();
    void record(int64_t index, unsigned rules);

    int size;
    std::vector<double> group; // values of the open subgroup
    std::optional<double> previous;
    ColumnSeries series;
    std::vector<ChartPoint> latest; // ring of the latest kBaselinePoints points
    size_t next = 0;
    std::optional<ChartLimits> frozenLimits;
    std::optional<RunRuleCheck> rules;
    std::vector<RuleBreak> listed;
    std::array<int64_t, kRunRules> counts{};
};
