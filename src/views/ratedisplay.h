// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement rate in samples per second, shown beside the link
// indicator while RUN or a recording runs and hidden when it ends.
#pragma once

#include <QString>

inline constexpr char kRateDisplayName[] = "RATEDISPLAY";

// Creates the display at the right end of the link indicator's row.
void showRateDisplay();
// A recording starts: the rate shows from now on, counting only its samples
// (a slow time increment shows 0 until the second sample).
void startRateDisplay();
// A measurement frame was drawn or a recorder sample taken: count it.
void noteMeasurementSample();
// The text the display shows now, empty when hidden (for tests).
QString rateDisplayText();
void resetRateDisplay();
