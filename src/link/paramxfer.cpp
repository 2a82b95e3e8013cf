// SPDX-License-Identifier: GPL-3.0-or-later
#include "paramxfer.h"

#include "app/shell.h"
#include "calibration/threshold.h"
#include "connection.h"
#include "frames.h"
#include "params/panelvalues.h"
#include "params/parameters.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "status.h"
#include "ui/ids.h"
#include "views/geometry.h"

namespace {
// Reads one set from the sensor; true when its answer frame arrived.
bool readSet(uint16_t target, uint16_t set) {
    const int port = conn.rs232port;
    CopyVarsToPP(set);
    // Queues emptied before the request, as for every exchange.
    if (writeRequest(port, target == EEPROM ? 4 : 2, set) == kFrameSize)
        showStatus(QStringLiteral("Waiting for parameter-frame ..."));
    if (waitReply(RX_ANSWER, Timer()) != RX_ANSWER) return false;
    CopyPPtoVars(set);
    szStatus = QStringLiteral("Parameter-frame received! - Line Ok!");
    return true;
}

// In AUTO threshold mode the stored curve belongs to the parameters just read.
void reloadStoredThreshold() {
    SetCtrlVisible(pPA, PA::GRAPHVideo, true);
    SetCtrlVisible(pPA, PA::GRAPHData, false);
    SetCtrlVisible(pPA, PA::GRAPHRaw, false);
    GetEEThreshold();
    video.thdArrayDYN = video.thdArrayEE;
}
} // namespace

void PushGET(uint16_t target, uint16_t set) {
    const bool fromFile = target == DATFILE;
    const bool received = !fromFile && readSet(target, set);
    if (set == 1 && received && parameter.para0[VideoThdMode] == 1) reloadStoredThreshold();
    // The panels show both sets once the second has arrived; a parameter
    // file has already been read into the block.
    if (fromFile || (set == 1 && received)) SetPanelValues();
    showStatus(szStatus);
}

void PushSEND(uint16_t target, uint16_t set) {
    const int port = conn.rs232port;
    parameter.sync = 0x0055;
    CopyVarsToPP(set);
    parameter.command = target == EEPROM ? 3 : 1;
    parameter.argument = set;
    FillTxBuf(parameter.command, set, pp);
    FlushInQ(port); // the output queue is left alone
    lnk.rx_flag = 0;
    if (ComWrt(port, reinterpret_cast<const char*>(lnk.szWriteBuf.data()), kFrameSize) ==
        kFrameSize)
        showStatus(set == 0 ? QStringLiteral("Transmit para0 - Line Ok!")
                            : QStringLiteral("Transmit para1 - Line Ok!"));
    if (waitReply(RX_ANSWER, Timer()) == RX_ANSWER)
        szStatus = QStringLiteral("Transmission successful - Line Ok!");
    showStatus(szStatus);
}
