// SPDX-License-Identifier: GPL-3.0-or-later
#include "targets.h"

#include "app/help.h"
#include "app/shell.h"
#include "link/connection.h"
#include "link/frames.h"
#include "link/paramxfer.h"
#include "link/startup.h"
#include "link/status.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "ui/ids.h"

namespace {
constexpr double kSetPause = 0.1; // between the two sets of a pair

// The toggle of each target, in target order.
constexpr const char* kToggles[] = {PA::RBTRam, PA::RBTEeprom, PA::RBTFile};

// Exactly one toggle is on, and it matches the target.
void selectTarget(int target) {
    shell.target = target;
    for (int t = RAM; t <= DATFILE; ++t)
        SetCtrlVal(pPA, kToggles[t - 1], t == target ? 1 : 0);
}

// A toggle switched on selects its target; switched off, RAM takes over.
// A click changes the value and commits it; either event selects.
int targetToggle(int event, int target) {
    if (event != EVENT_VAL_CHANGED && event != EVENT_COMMIT) return 0;
    const char* name = kToggles[target - 1];
    selectTarget(GetCtrlInt(pPA, name) ? target : RAM);
    return 0;
}

bool sensorTarget() {
    return shell.target == RAM || shell.target == EEPROM;
}
} // namespace

void selectRamTarget() {
    selectTarget(RAM);
}

int CC_RBTRam(QWidget*, int event) {
    return targetToggle(event, RAM);
}

int CC_RBTEeprom(QWidget*, int event) {
    return targetToggle(event, EEPROM);
}

int CC_RBTFile(QWidget*, int event) {
    return targetToggle(event, DATFILE);
}

int CC_BTNSend(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(pPA, PA::BTNSend,
                    QStringLiteral("SEND-BUTTON:\nSend parameter-frame to EEPROM- or\nRAM-memory "
                                   "of the ORVAN-sensor!"),
                    20, -20);
    if (event != EVENT_COMMIT) return 0;
    showStatus(QStringLiteral("Transmit..."));
    if (!sensorTarget()) return 0;
    const auto target = static_cast<uint16_t>(shell.target);
    PushSEND(target, 0);
    Delay(kSetPause);
    PushSEND(target, 1);
    // A measurement run lost its answer to these exchanges: let it ask again.
    if (lnk.stop_flag == 0) lnk.rx_flag = 8;
    return 0;
}

int CC_BTNGet(QWidget*, int event) {
    switch (event) {
    case EVENT_LEFT_CLICK:
        lnk.stop_flag = 1; // a running transfer ends first
        if (shell.target != DATFILE) {
            WriteDummyFrame(conn.rs232port);
            Delay(0.05);
        }
        break;
    case EVENT_COMMIT:
        if (!sensorTarget()) break;
        PushGET(static_cast<uint16_t>(shell.target), 0);
        Delay(kSetPause);
        PushGET(static_cast<uint16_t>(shell.target), 1);
        Delay(kSetPause);
        break;
    case EVENT_RIGHT_CLICK:
        ContextHelp(pPA, PA::BTNGet,
                    QStringLiteral("GET-BUTTON:\nGet parameter-frame of ORVAN sensor\nfrom EEPROM- "
                                   "or RAM-memory ..."),
                    20, -40);
        break;
    }
    return 0;
}

void installTargetCallbacks() {
    InstallCtrlCallback(Ctrl(pPA, PA::RBTRam), CC_RBTRam);
    InstallCtrlCallback(Ctrl(pPA, PA::RBTEeprom), CC_RBTEeprom);
    InstallCtrlCallback(Ctrl(pPA, PA::RBTFile), CC_RBTFile);
    InstallCtrlCallback(Ctrl(pPA, PA::BTNSend), CC_BTNSend);
    InstallCtrlCallback(Ctrl(pPA, PA::BTNGet), CC_BTNGet);
}
