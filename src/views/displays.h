// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's live displays keep from one frame to the next.
#pragma once

#include "core/ratemeter.h"
#include "core/viewmodel.h"

#include <QTimer>

#include <memory>

struct LiveDisplays {
    // The samples the roll graph shows, oldest first. Zero at start and never
    // cleared: a new RUN continues the history of the previous one.
    RollHistory rollHistory{};
    // The samples the measurement rate counts, and the timer that refreshes
    // its display while it shows; made on first use.
    RateMeter rateMeter;
    std::unique_ptr<QTimer> rateRefresh;
    // The value displays show a tolerance outcome only once a measurement
    // frame has arrived; before that they are neutral.
    bool valueMeasured = false;
};

// The window's live displays; one is made on first use.
LiveDisplays& displays();
// Replaces them with fresh ones and returns them.
LiveDisplays& renewDisplays();
