// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// One transfer into the X-FLASH: what has been asked and answered so far,
// and the page whose last block completes the table.
struct XFlashTransfer {
    int requests = 0;
    int acknowledged = 0;
    uint16_t lastPage = 9; // the top page, where the largest table ends
    int bar = -1;          // the progress bar's plot
};

// The linearisation table written into the sensor's X-FLASH, page by page,
// the file it was read from and its transfer.
struct LinearisationTable {
    QString fileName; // the linearisation file chosen last
    std::array<uint16_t, 2048> table{};
    XFlashTransfer transfer;
};
