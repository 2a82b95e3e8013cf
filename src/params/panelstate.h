// SPDX-License-Identifier: GPL-3.0-or-later
// What the parameter panels keep from one click to the next.
#pragma once

#include "core/protocol.h"

#include <QString>

struct ParameterPanelState {
    // The transfer target of Send and Get: RAM, EEPROM or DATFILE.
    int transferTarget = RAM;
    // The parameter file last chosen in the SEND or GET dialog of the FILE target.
    QString parameterFile;
    // The profile read of a left click on the video threshold slider runs
    // event processing; a slider release delivered meanwhile must not build
    // the curve from a half-read profile: its commit waits for the read.
    bool profileReading = false;
    bool commitWaiting = false;
};

// The window's parameter panel state; one is made on first use.
ParameterPanelState& parameterPanels();
// Replaces it with a fresh one and returns it.
ParameterPanelState& renewParameterPanels();
