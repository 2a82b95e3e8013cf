// SPDX-License-Identifier: GPL-3.0-or-later
#include "paramxfer.h"

#include "connection.h"
#include "frames.h"
#include "hooks.h"
#include "link/sensorstate.h"
#include "link/words.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "status.h"
#include "transfer.h"
#include "ui/ids.h"

int target = RAM;

void resetTarget() {
    target = RAM;
}

namespace {
// The toggle of each target, in target order.
constexpr const char* kToggles[] = {PA::RBTRam, PA::RBTEeprom, PA::RBTFile};

// Reads one set from the sensor; true when its answer frame arrived.
bool readSet(uint16_t target, uint16_t set) {
    const int port = conn.rs232port;
    CopyVarsToPP(set);
    // Queues emptied before the request, as for every exchange.
    const uint16_t command = target == EEPROM ? CmdReadEeprom : CmdReadRam;
    if (writeRequest(port, command, set) == kFrameSize)
        showStatus(QStringLiteral("Waiting for parameter-frame ..."));
    if (waitAnswerTo(command, Timer()) != RX_ANSWER) return false;
    CopyPPtoVars(set);
    szStatus = QStringLiteral("Parameter-frame received! - Line Ok!");
    return true;
}

// In AUTO threshold mode the stored curve belongs to the parameters just read.
void reloadStoredThreshold() {
    showVideoGraph();
    callHook(linkHooks.readStoredThreshold);
    video.thdArrayDYN = video.thdArrayEE;
}
} // namespace

const char* targetToggleName(int t) {
    return kToggles[t - 1];
}

void selectTarget(int chosen) {
    target = chosen;
    for (int t = RAM; t <= DATFILE; ++t)
        SetCtrlVal(pPA, kToggles[t - 1], t == chosen ? 1 : 0);
}

void selectRamTarget() {
    selectTarget(RAM);
}

int PushGET(uint16_t target, uint16_t set) {
    const bool fromFile = target == DATFILE;
    const bool received = !fromFile && readSet(target, set);
    if (set == 1 && received && parameter.para0[VideoThdMode] == 1) reloadStoredThreshold();
    // The panels show both sets once the second has arrived; a parameter
    // file has already been read into the block.
    if (fromFile || (set == 1 && received)) callHook(linkHooks.parametersReceived);
    showStatus(szStatus);
    return fromFile || received ? 1 : 0;
}

int PushSEND(uint16_t target, uint16_t set) {
    const int port = conn.rs232port;
    parameter.sync = kSyncWord;
    CopyVarsToPP(set);
    // The output queue is left alone.
    const int written = writeFrame(port, target == EEPROM ? CmdWriteEeprom : CmdWriteRam, set, pp,
                                   Flush::InputOnly);
    lnk.rx_flag = RX_NONE;
    if (written == kFrameSize)
        showStatus(set == 0 ? QStringLiteral("Transmit para0 - Line Ok!")
                            : QStringLiteral("Transmit para1 - Line Ok!"));
    const bool answered = waitReply(RX_ANSWER, Timer()) == RX_ANSWER;
    if (answered) szStatus = QStringLiteral("Transmission successful - Line Ok!");
    showStatus(szStatus);
    return answered ? 1 : 0;
}
