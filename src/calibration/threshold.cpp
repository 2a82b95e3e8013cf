// SPDX-License-Identifier: GPL-3.0-or-later
#include "threshold.h"

#include "link/transfer.h"
#include "params/panelvalues.h"
#include "views/videoview.h"

int GetEEThreshold() {
    src_flag = thresholdSource();
    // A failed block leaves the rest of the curve as it was; the view shows
    // whatever the curve holds now.
    readVideoBlocks(src_flag);
    redrawStoredThreshold();
    return 0;
}
