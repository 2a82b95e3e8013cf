// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandstates.h"

#include "sensor.h"

#include "core/sensortype.h"
#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"

void dimSensorCommands(bool dimmed) {
    for (const char* button : {PA::BTNSend, PA::BTNGet, PA::BTNVideo, PA::BTNRun, PA::ButtonReset})
        SetCtrlDimmed(pPA, button, dimmed);
    SetCtrlDimmed(pPara2, PARA2::ButtonTeach, dimmed);
}

void dimSaveThreshold() {
    const bool fixed = GetCtrlInt(pPara2, PARA2::DROPvthdmode) == 0;
    const bool locked = sensor().geometry.ccdtype > kLargeSensorTypes &&
                        GetCtrlInt(pCalib, CALIB::BINSWopmode) == 1;
    const bool busy = sensor().activity() != Activity::Idle;
    SetCtrlDimmed(pPara2, PARA2::CBTNSaveThreshold, fixed || locked || busy);
}

void showCommandStates() {
    if (!pPA) return;
    const Activity running = sensor().activity();
    const bool idle = running == Activity::Idle;
    const bool accepted = sensor().accepted;
    for (const char* name : {PA::BTNRun, PA::BTNVideo, PA::BTNGet})
        SetCtrlDimmed(pPA, name, !(idle && accepted));
    const bool betweenRequests = accepted && (idle || running == Activity::Run);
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

void showGraphsFor(bool run) {
    SetCtrlVisible(pPA, PA::GRAPHVideo, !run);
    SetCtrlVisible(pPA, PA::GRAPHData, false);
    SetCtrlVisible(pPA, PA::TOGGButtonRaw, !run);
    SetCtrlVisible(pPA, PA::GRAPHRaw, run);
    SetCtrlVisible(pPA, PA::TOGGButtonZoom, run);
}

void showVideoGraph() {
    SetCtrlVisible(pPA, PA::GRAPHVideo, true);
    SetCtrlVisible(pPA, PA::GRAPHData, false);
    SetCtrlVisible(pPA, PA::GRAPHRaw, false);
}
