// SPDX-License-Identifier: GPL-3.0-or-later
#include "threshold.h"

#include "link/transfer.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/panels.h"
#include "ui/ids.h"
#include "views/geometry.h"

namespace {
// The threshold-source selector lists RAM and EEPROM for the values 1 and 2.
uint16_t thresholdSource() {
    return static_cast<uint16_t>(GetCtrlInt(pPara2, PARA2::THDSOURCE) + 1);
}
} // namespace

int GetEEThreshold() {
    src_flag = thresholdSource();
    readVideoBlocks(src_flag);
    auto* graph = static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHVideo));
    graph->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, geo.ADCMAX);
    return 0;
}
