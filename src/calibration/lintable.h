// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/refreshpace.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// One transfer into the X-FLASH: what has been asked and answered so far,
// and the page whose last block completes the table.
struct XFlashTransfer {
    int requests = 0;
    int acknowledged = 0;
    uint16_t lastPage = 9; // the top page, where the largest table ends
    int bar = -1;          // the progress bar's plot
    // The progress as the next refresh shows it: the bar's end, and the
    // table index of the last block stored (-1: none yet).
    int barEnd = 0;
    int storedIndex = -1;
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
