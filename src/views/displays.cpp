// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays.h"

#include "platform/renewable.h"
#include "views/ratedisplay.h"
#include "views/rollgraph.h"
#include "views/videoview.h"

namespace {
// Records each measurement at once but draws at a limited pace: takeMeasurement() updates the rate
// and the histories, then requests a refresh from the pace made here on first use, which draws at
// most every 0.1 s.
RefreshPace& measurementRefresh() {
    std::unique_ptr<RefreshPace>& pace = displays().measurementRefresh;
    if (!pace)
        pace = std::make_unique<RefreshPace>(
            [] {
                PlotVIDEOBarGraph();
                showRollGraph();
            },
            1.0 / kLiveRefreshesPerSecond);
    return *pace;
}
} // namespace

LiveDisplays& displays() {
    return currentObject<LiveDisplays>();
}

LiveDisplays& renewDisplays() {
    return renewObject<LiveDisplays>();
}

void takeMeasurement() {
    noteMeasurement();
    noteRollSample();
    noteMeasurementSample();
    measurementRefresh().request();
}

void showHeldDisplays() {
    // A pace that was not yet made has nothing held back.
    if (displays().measurementRefresh) displays().measurementRefresh->flush();
    if (displays().statusRefresh) displays().statusRefresh->flush();
}
