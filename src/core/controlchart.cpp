// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlchart.h"

#include "capability.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<ChartLimits> chartLimits(std::span<const ChartPoint> points, int subgroupSize) {
    double valueSum = 0.0;
    double rangeSum = 0.0;
    int ranges = 0;
    for (const ChartPoint& p : points) {
        valueSum += p.value;
        // A point without a range, such as the first single value, still counts towards the centre
        // line but not towards the average range.
        if (!p.range) continue;
        rangeSum += *p.range;
        ++ranges;
    }
    // This also covers an empty span, so neither division below can be by zero.
    if (ranges == 0) return std::nullopt;
    // A moving range spans two values: its constants are those of size 2.
    const int span = std::max(subgroupSize, 2);
    const double averageRange = rangeSum / ranges;
    // The spread of the plotted means, not of single values, hence the square root of the subgroup
    // size. At size 4 an average range of 4.118 gives 4.118 / 2.059 / 2 = 1.
    const double sigma = averageRange / d2(span) / std::sqrt(double(std::max(subgroupSize, 1)));
    return ChartLimits{valueSum / double(points.size()), sigma, averageRange,
                       rangeFactorLower(span) * averageRange,
                       rangeFactorUpper(span) * averageRange};
}

unsigned RunRuleCheck::check(const ChartPoint& point) {
    const double distance = point.value - limits.centre;
    const double beyond = std::abs(distance);
    // The side is 1 above the centre, -1 below and 0 exactly on it.
    Zone zone{(distance > 0.0) - (distance < 0.0), 0};
    // The level is the number of whole sigma limits passed, at most 3: 2.5 sigma gives 2, and a
    // point exactly on the 2 sigma line gives 1.
    for (int level = 1; level <= 3; ++level)
        if (beyond > level * limits.sigma) zone.level = level;
    // Shifts the history by one towards the older end; copying backward is needed because source
    // and target overlap.
    std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = zone;
    held = std::min(held + 1, int(recent.size()));

    unsigned broken = 0;
    if (zone.level == 3) broken |= RuleBeyond3Sigma;
    // The newest point must itself lie out far enough, and countLast() includes it, so a rule is
    // reported at a point that contributes to it.
    if (zone.level >= 2 && countLast(3, zone.side, 2) >= 2) broken |= RuleTwoOfThree;
    if (zone.level >= 1 && countLast(5, zone.side, 1) >= 4) broken |= RuleFourOfFive;
    if (zone.side != 0 && countLast(8, zone.side, 0) == 8) broken |= RuleEightOneSide;
    if (point.range && (*point.range > limits.rangeUpper || *point.range < limits.rangeLower))
        broken |= RuleRangeOutside;
    return broken;
}

// Of the last points, those on the given side at least the given level out.
int RunRuleCheck::countLast(int points, int side, int level) const {
    // Entries not yet filled are left out, so a rule cannot be met by their default values.
    const int n = std::min(points, held);
    return int(std::count_if(recent.begin(), recent.begin() + n,
                             [&](const Zone& z) { return z.side == side && z.level >= level; }));
}

// Rounded up to an even number, at least 2, so that mergePairs() leaves no column without a
// partner: 5 becomes 6.
ColumnSeries::ColumnSeries(int columns) : capacity(size_t(std::max(2, columns + columns % 2))) {
    cols.reserve(capacity);
}

void ColumnSeries::add(const ChartPoint& point) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const double range = point.range.value_or(none);
    // When a merge happens here, count is also a multiple of the doubled perColumn, so the new
    // column still begins on a boundary. With 4 full columns of one point, the fifth point leaves
    // 2 columns of two and opens a third.
    if (count % perColumn == 0) {
        if (cols.size() == capacity) mergePairs();
        cols.push_back({point.value, point.value, range, range, 0});
    } else {
        // fmin and fmax skip a NaN, so a column's ranges start at its first.
        Column& c = cols.back();
        c.low = std::min(c.low, point.value);
        c.high = std::max(c.high, point.value);
        c.rangeLow = std::fmin(c.rangeLow, range);
        c.rangeHigh = std::fmax(c.rangeHigh, range);
    }
    ++count;
}

void ColumnSeries::mark(int64_t point, unsigned rules) {
    // The division stays right after merges, since each column but the last covers exactly
    // perColumn points. Points not yet added are ignored.
    if (point >= 0 && point < count) cols[size_t(point / perColumn)].rules |= rules;
}

void ColumnSeries::mergePairs() {
    // Works in place: target i never lies beyond the pair 2i, 2i + 1 being read, so no unread
    // column is overwritten.
    for (size_t i = 0; i < cols.size() / 2; ++i) {
        const Column& a = cols[2 * i];
        const Column& b = cols[2 * i + 1];
        cols[i] = {std::min(a.low, b.low), std::max(a.high, b.high),
                   std::fmin(a.rangeLow, b.rangeLow), std::fmax(a.rangeHigh, b.rangeHigh),
                   a.rules | b.rules};
    }
    cols.resize(cols.size() / 2);
    perColumn *= 2;
}

ControlChart::ControlChart(int subgroupSize, int columns)
    : size(std::clamp(subgroupSize, kMinSubgroupSize, kMaxSubgroupSize)), series(columns) {
    latest.reserve(kBaselinePoints);
}

void ControlChart::add(double value) {
    if (size == 1) {
        const std::optional<double> range =
            previous ? std::optional(std::abs(value - *previous)) : std::nullopt;
        previous = value;
        plot({value, range});
        return;
    }
    group.push_back(value);
    if (int(group.size()) < size) return;
    const auto [low, high] = std::minmax_element(group.begin(), group.end());
    double sum = 0.0;
    for (double v : group)
        sum += v;
    // low and high point into group, so they must be used before it is cleared.
    plot({sum / size, *high - *low});
    group.clear();
}

void ControlChart::plot(const ChartPoint& point) {
    // Read before add() raises the count, so it is this point's own index, as mark() expects it.
    const int64_t index = series.points();
    series.add(point);
    if (latest.size() < size_t(kBaselinePoints)) {
        latest.push_back(point);
    } else {
        // Once full, latest is a ring in which next is the oldest point and the one to be
        // replaced.
        latest[next] = point;
        next = (next + 1) % latest.size();
    }
    if (rules) {
        // Until rules exist, points are only collected; freeze() checks them afterwards.
        record(index, rules->check(point));
    } else if (latest.size() == size_t(kBaselinePoints)) {
        freeze();
    }
}

void ControlChart::recompute() {
    if (!rules) {
        freeze();
        return;
    }
    // Later calls start a new check with an empty run history and do not check the held points
    // again; breaks already recorded stay. Without a range the old limits remain in force.
    const std::optional<ChartLimits> fresh = chartLimits(latest, size);
    if (!fresh) return;
    frozenLimits = fresh;
    rules.emplace(*fresh);
}

// The first freeze also checks the points it was computed from, oldest first.
void ControlChart::freeze() {
    frozenLimits = chartLimits(latest, size);
    // Without limits rules stays empty, so plot() tries again at the next point once the baseline
    // is full.
    if (!frozenLimits) return;
    rules.emplace(*frozenLimits);
    // The series index of the oldest point held: with 30 plotted and 20 held it is 10.
    const int64_t first = series.points() - int64_t(latest.size());
    for (size_t k = 0; k < latest.size(); ++k)
        record(first + int64_t(k), rules->check(latest[(next + k) % latest.size()]));
}

std::optional<ChartLimits> ControlChart::limits() const {
    if (frozenLimits) return frozenLimits;
    // Before the freeze these limits are provisional and follow the points held so far.
    return chartLimits(latest, size);
}

void ControlChart::record(int64_t index, unsigned broken) {
    if (broken == 0) return;
    series.mark(index, broken);
    // A point that breaks two rules raises two counts but takes one entry in the list.
    for (int bit = 0; bit < kRunRules; ++bit)
        if (broken & (1u << bit)) ++counts[size_t(bit)];
    // Only the list is capped; marks and counts go on beyond it.
    if (listed.size() < kListedBreaks) listed.push_back({index, broken});
}
