// SPDX-License-Identifier: GPL-3.0-or-later
#include "statsmodel.h"

// Both the panel's figures and StatsSeries::add take their values from here, so the two agree on
// sign and unit.
double quantityValue(const RecordSample& sample, StatsQuantity quantity) {
    // The record file writes the micrometres as a signed number; so do these.
    return quantity == StatsQuantity::Micrometres ? double(int32_t(sample.umValue))
                                                  : double(sample.Mvalue);
}

QString quantityUnit(StatsQuantity quantity) {
    return quantity == StatsQuantity::Micrometres ? QStringLiteral("\u00b5m")
                                                  : QStringLiteral("pixel");
}

// showWithinFormula finds this text in the tooltips by a pattern and replaces it, so a change of
// wording has to be made in that pattern too.
QString withinFormula(int subgroupSize) {
    if (subgroupSize <= 1) return QStringLiteral("average moving range / d2 (1.128)");
    return QStringLiteral("average range of subgroups of %1 / d2 (%2)")
        .arg(subgroupSize)
        .arg(d2(subgroupSize), 0, 'f', 3);
}

StatsSeries::StatsSeries(StatsQuantity quantity, int subgroupSize)
    : quantity_(quantity), stats_(subgroupSize), chart_(subgroupSize, kChartColumns) {}

void StatsSeries::add(const RecordSample& sample) {
    const double value = quantityValue(sample, quantity_);
    stats_.add(value);
    chart_.add(value);
    // The values are whole numbers, so the conversion to the key loses nothing.
    ++counts_[int64_t(value)];
}

Histogram StatsSeries::histogram() const {
    // A layout of 0 bins is what drawHistogram and histogramCsv take as empty.
    if (counts_.empty()) return Histogram({0.0, 1.0, 0});
    // The map is sorted, so its first and last keys are the smallest and largest value.
    Histogram h(histogramLayout(double(counts_.begin()->first), double(counts_.rbegin()->first),
                                stats_.count(), 1.0));
    // Each value is added as often as it occurred, so the time grows with the number of samples.
    for (const auto& [value, count] : counts_)
        for (int64_t k = 0; k < count; ++k)
            h.add(double(value));
    return h;
}
