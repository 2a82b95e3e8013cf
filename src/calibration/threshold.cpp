// SPDX-License-Identifier: GPL-3.0-or-later
#include "threshold.h"

#include "link/transfer.h"
#include "platform/controls.h"
#include "ui/forms.h"
#include "views/videoview.h"

namespace {
// The threshold-source selector lists RAM and EEPROM for the values 1 and 2.
uint16_t thresholdSource() {
    return static_cast<uint16_t>(forms().para2.THDSOURCE->currentIndex() + 1);
}
} // namespace

int GetEEThreshold() {
    src_flag = thresholdSource();
    // A failed block leaves the rest of the curve as it was; the view shows
    // whatever the curve holds now.
    readVideoBlocks(src_flag);
    redrawStoredThreshold();
    return 0;
}
