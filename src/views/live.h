// SPDX-License-Identifier: GPL-3.0-or-later
// The live values of the latest measurement or recorder frame: what the
// sensor measured, as the displays, the video bar graph and the roll graph
// show it. The program computes none of these itself.
#pragma once

#include <cstdint>

struct LiveValues {
    uint16_t Ledge = 0;    // left edge, pixels
    uint16_t Redge = 0;    // right edge, pixels
    uint16_t Mvalue = 0;   // measured value, pixels
    uint32_t umValue = 0;  // measured value, micrometres
    uint16_t tol = 0;      // tolerance the sensor uses, pixels
    uint16_t edcnt = 0;    // number of edges found
    uint16_t mvstart = 0;  // with mvend, places the shadow of a single edge
    uint16_t mvend = 0;    //
    uint16_t slopeL = 0;   // left edge slope
    uint16_t anaMax = 0;   // maximum of the analogue output
    uint16_t anaMin = 0;   // minimum of the analogue output
    uint16_t instate = 0;  // decoded, not used
    uint16_t videoMax = 0; // decoded, not used
    uint16_t slopeR = 0;   // right edge slope
    uint16_t helpvar = 0;  // last word of a recorder frame, not used
};

extern LiveValues live;
