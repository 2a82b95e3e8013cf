// SPDX-License-Identifier: GPL-3.0-or-later
#include "activity.h"

#include "frames.h"
#include "platform/controls.h"
#include "platform/panels.h"
#include "status.h"
#include "ui/ids.h"

namespace {
Activity running = Activity::Idle;
} // namespace

Activity currentActivity() {
    return running;
}

void setActivity(Activity activity) {
    running = activity;
    showCommandStates();
}

void resetActivity() {
    running = Activity::Idle;
}

void showCommandStates() {
    if (!pPA) return;
    const bool idle = running == Activity::Idle;
    const bool sensor = lnk.accepted;
    for (const char* name : {PA::BTNRun, PA::BTNVideo, PA::BTNGet})
        SetCtrlDimmed(pPA, name, !(idle && sensor));
    const bool betweenRequests = sensor && (idle || running == Activity::Run);
    for (const char* name : {PA::BTNSend, PA::ButtonReset})
        SetCtrlDimmed(pPA, name, !betweenRequests);
    SetCtrlDimmed(pPara2, PARA2::ButtonTeach, !betweenRequests);
    dimSaveThreshold();
    SetCtrlDimmed(pRec, REC::CBTNStartRecord, !idle);
    SetCtrlDimmed(pCalib, CALIB::WriteXFLASH, !idle || !CtrlVisible(pCalib, CALIB::WriteXFLASH));
    const bool calibration = idle || running == Activity::Run;
    for (const char* frame : {CALIB::GRPCALIB, CALIB::GRPFIT})
        SetCtrlDimmed(pCalib, frame, !calibration);
}
