// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaugestudy.h"

#include <cmath>

// Fills the study in stages: bias follows from the mean, and the indices are set only when there
// is spread and a positive tolerance.
GaugeStudy gaugeStudy(const RecStats& measurements, double reference, double tolerance) {
    GaugeStudy study{
        measurements.count(), measurements.mean(), std::nullopt, measurements.standardDeviation(),
        std::nullopt,         std::nullopt,        false};
    if (study.mean) study.bias = *study.mean - reference;
    const std::optional<double> s = study.repeatability;
    if (!s || !(*s > 0.0) || !(tolerance > 0.0)) return study;
    study.cg = 0.2 * tolerance / (6.0 * *s);
    // T = 100, bias 2 and s = 1 give (10 - 2) / 3 = 2.67.
    study.cgk = (0.1 * tolerance - std::abs(*study.bias)) / (3.0 * *s);
    study.capable = *study.cg >= kGaugeCapable && *study.cgk >= kGaugeCapable;
    return study;
}
