// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a type-1 gauge study: a reference part of known size is
// measured many times over, and the gauge's bias and repeatability are set
// against the tolerance of the feature it is meant to check. The gauge is
// capable when both Cg and Cgk reach 1.33: its repeatability (six standard
// deviations) takes at most 20 % of the tolerance, and still so with the
// bias added, against 10 % of the tolerance on either side.
#pragma once

#include "recstats.h"

#include <cstdint>
#include <optional>

constexpr int kGaugeStudyMeasurements = 50; // the usual number of repeats
constexpr double kGaugeCapable = 1.33;

struct GaugeStudy {
    int64_t count;
    std::optional<double> mean;
    std::optional<double> bias;          // mean - reference
    std::optional<double> repeatability; // sample standard deviation s
    std::optional<double> cg;            // 0.2 T / 6 s
    std::optional<double> cgk;           // (0.1 T - |bias|) / 3 s
    bool capable;                        // Cg and Cgk both at least 1.33
};

// The study of the measurements of the reference part, the reference value
// and the tolerance T (width of the band). Cg and Cgk are undefined without
// spread or for a tolerance that is not positive.
GaugeStudy gaugeStudy(const RecStats& measurements, double reference, double tolerance);
