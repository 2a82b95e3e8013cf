// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement rate in samples per second, shown beside the link
// indicator while RUN or a recording runs and hidden when it ends.
#pragma once

#include <QString>

inline constexpr char kRateDisplayName[] = "RATEDISPLAY";

// Creates the display at the right end of the link indicator's row.
void showRateDisplay();
// A recording starts whose samples come about sampleSpacing seconds apart:
// the rate shows from now on, counting only its samples, and looks back far
// enough to see two of them (it shows 0 until the second one).
void startRateDisplay(double sampleSpacing);
// A measurement frame was drawn or a recorder sample taken: count it.
void noteMeasurementSample();
// The text the display shows now, empty when hidden (for tests).
QString rateDisplayText();
void resetRateDisplay();
