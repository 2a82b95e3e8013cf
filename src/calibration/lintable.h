// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/xflashwrite.h"
#include "platform/refreshpace.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// One transfer into the X-FLASH as the window draws it.
struct XFlashTransfer {
    // The progress as the next refresh shows it.
    XFlashProgress progress;
    int bar = -1; // the progress bar's plot
    // Shows the progress at most ten times a second, so the next block goes
    // out before the bar and the count are drawn; made on first use.
    std::unique_ptr<RefreshPace> progressRefresh;
};

// The linearisation table written into the sensor's X-FLASH, page by page,
// the file it was read from and its transfer.
struct LinearisationTable {
    QString fileName; // the linearisation file chosen last
    std::array<uint16_t, 2048> table{};
    XFlashTransfer transfer;
};
