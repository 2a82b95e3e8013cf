// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's live displays keep from one frame to the next.
#pragma once

#include "core/ratemeter.h"
#include "core/viewmodel.h"
#include "platform/refreshpace.h"

#include <QTimer>

#include <memory>

// The window repaints at most this often: live views change up to 160 times
// a second; 25 pictures a second show it all.
constexpr int kWindowFramesPerSecond = 25;
// The live displays are set from the newest frame at most this often: a
// value that changes 27 to 160 times a second is read at the pace of a
// meter's display, and each refresh costs text layout, painting and an
// accessibility event per display.
constexpr int kLiveRefreshesPerSecond = 10;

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
    // Sets the value displays, the bar graph and the roll graph from the
    // newest frame, kLiveRefreshesPerSecond times a second at most; made on
    // first use.
    std::unique_ptr<RefreshPace> measurementRefresh;
    // While a mode streams, the status line takes its newest text at most
    // once per repaint interval; made on first use.
    QString heldStatus;
    std::unique_ptr<RefreshPace> statusRefresh;
};

// The window's live displays; one is made on first use.
LiveDisplays& displays();
// Replaces them with fresh ones and returns them.
LiveDisplays& renewDisplays();
// A measurement frame arrived: the roll graph's history and the rate take it
// at once, the displays at their next refresh.
void takeMeasurement();
// Shows a frame and a status text whose refresh is still held back (the mode
// has ended).
void showHeldDisplays();
