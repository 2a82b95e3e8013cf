// SPDX-License-Identifier: GPL-3.0-or-later
#include "threshold.h"

#include "link/connection.h"
#include "link/frames.h"
#include "link/transfer.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "ui/ids.h"
#include "views/geometry.h"

namespace {
// The threshold-source selector lists RAM and EEPROM for the values 1 and 2.
uint16_t thresholdSource() {
    return static_cast<uint16_t>(GetCtrlInt(pPara2, PARA2::THDSOURCE) + 1);
}

// The four blocks of the stored curve, in order, up to the first that fails.
void readStoredCurve() {
    for (uint16_t offset : {0, 64, 128, 192})
        if (!ReadData64(offset, src_flag)) return;
}
} // namespace

int GetEEThreshold() {
    const int port = conn.rs232port;
    // The blocks come as raw bytes, read straight from the receive queue.
    removeReceiveCallback(port);
    FlushInQ(port);
    FlushOutQ(port);
    src_flag = thresholdSource();
    readStoredCurve();
    installReceiveCallback(port);
    auto* graph = static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHVideo));
    graph->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 1, geo.ADCMAX);
    return 0;
}
