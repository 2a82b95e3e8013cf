// SPDX-License-Identifier: GPL-3.0-or-later
#include "status.h"

#include "activity.h"
#include "sensorstate.h"

#include "core/sensortype.h"
#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"

// Passes progress texts to the panels and dims the sensor buttons. showLinkStatus builds on
// showStatus, which cuts the text and stores it before display, so both panels show the same
// szStatus.
QString szStatus;

void resetStatus() {
    szStatus.clear();
}

void showStatusLine(const QString& text) {
    if (pPA) SetCtrlVal(pPA, PA::STATUSLINE, text.left(kStatusMax));
}

void showStatus(const QString& text) {
    szStatus = text.left(kStatusMax);
    showStatusLine(szStatus);
}

void showLinkStatus(const QString& text) {
    showStatus(text);
    if (pConn) SetCtrlVal(pConn, CONN::CONNSTATUS, szStatus);
}

void DimmButtons(int dim) {
    const bool dimmed = dim != 0; // any value above 1 counts as 1
    for (const char* button : {PA::BTNSend, PA::BTNGet, PA::BTNVideo, PA::BTNRun, PA::ButtonReset})
        SetCtrlDimmed(pPA, button, dimmed);
    SetCtrlDimmed(pPara2, PARA2::ButtonTeach, dimmed);
}

void dimSaveThreshold() {
    // Any one of the three conditions dims the button. They are read afresh here, so call this
    // again after the threshold mode, the calibration mode or the activity changes.
    const bool fixed = GetCtrlInt(pPara2, PARA2::DROPvthdmode) == 0;
    const bool locked =
        geo.ccdtype > kLargeSensorTypes && GetCtrlInt(pCalib, CALIB::BINSWopmode) == 1;
    const bool busy = currentActivity() != Activity::Idle;
    SetCtrlDimmed(pPara2, PARA2::CBTNSaveThreshold, fixed || locked || busy);
}
