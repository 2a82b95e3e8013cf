// SPDX-License-Identifier: GPL-3.0-or-later
#include "calpanel.h"

#include "calstate.h"
#include "diameter.h"
#include "distance.h"
#include "views/sensor.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"
#include "xflash.h"

namespace {
struct Step {
    const char* box;
    const char* accept;
};
constexpr Step kSteps[] = {{CALIB::CheckStep1, CALIB::ButtonAcceptObject1},
                           {CALIB::CheckStep2, CALIB::ButtonAcceptObject2}};
constexpr uint16_t kAcceptPoints[] = {3, 4};

bool distanceSensor() {
    return sensor().geometry.softversion == kDistanceFirmware;
}

bool distanceToggleOn() {
    return GetCtrlInt(pCalib, CALIB::TOGBTN_DivCorrection) != 0;
}

void activate() {
    const bool distance = distanceSensor();
    for (const char* name : {CALIB::SLOPELEFT, CALIB::SLOPERIGHT, CALIB::DISTMODE})
        SetCtrlVisible(pCalib, name, distance);
    if (distance)
        ActivateDistanceCalibration();
    else
        ActivateCalibration();
}

// Turning a box on always activates anew; turning it off only when nothing
// was activated since the last stop.
void stepChanged(int k) {
    const Step& step = kSteps[k];
    const Step& other = kSteps[1 - k];
    if (GetCtrlInt(pCalib, step.box)) {
        SetCtrlVal(pCalib, other.box, 0);
        SetCtrlDimmed(pCalib, step.accept, false);
        SetCtrlDimmed(pCalib, other.accept, true);
        cal.calib_flag = 0;
    } else {
        dimAcceptButtons();
    }
    if (cal.calib_flag != 0) return;
    cal.calib_flag = 1;
    if (k == 0) SetCtrlDimmed(pCalib, CALIB::CALIBFURTHER, false);
    activate();
}

void acceptObject(int k) {
    (k == 0 ? cal.flagstep1 : cal.flagstep2) = 1;
    if (distanceToggleOn()) {
        if (cal.flagstep1 && cal.flagstep2)
            SetCtrlDimmed(pCalib, CALIB::ButtonSaveCalValues, false);
        AcceptDistanceCalibration(kAcceptPoints[k]);
    } else {
        acceptDiameterObject(k);
    }
    SetCtrlDimmed(pCalib, kSteps[k].box, true);
    SetCtrlDimmed(pCalib, kSteps[k].accept, true);
    SetCtrlVal(pCalib, kSteps[k].box, 0);
}

void hideServiceControls() {
    SetCtrlVisible(pCalib, CALIB::WriteXFLASH, false);
    SetCtrlDimmed(pCalib, CALIB::WriteXFLASH, true);
    SetCtrlVal(pCalib, CALIB::TOGBTN_DivCorrection, 0);
    SetCtrlDimmed(pCalib, CALIB::TOGBTN_DivCorrection, true);
    SetCtrlVisible(pCalib, CALIB::TOGBTN_DivCorrection, false);
}

void discardCalibration() {
    if (distanceToggleOn())
        StopDistanceCalibration();
    else
        StopCalibration();
    hideServiceControls();
    SetCtrlDimmed(pCalib, CALIB::CALIBFURTHER, true);
    // The switch selects the distance correction on firmware 313 only; on
    // other sensors it sets the CCD gain, and the diameter steps must stay
    // usable whatever it shows.
    if (distanceSensor() && GetCtrlInt(pCalib, CALIB::BINSWopmode))
        showCalibDistanceLayout(false);
    else
        showCalibDiameterLayout(true);
}

void toggleServiceControls() {
    const bool show = cal.dccal_flag == 0;
    SetCtrlVisible(pCalib, CALIB::WriteXFLASH, show);
    sensor().refreshCommandStates(); // the write is enabled while shown, from idle
    // Only the distance-correcting sensors have a distance calibration.
    const bool toggle = show && distanceSensor();
    SetCtrlVisible(pCalib, CALIB::TOGBTN_DivCorrection, toggle);
    SetCtrlDimmed(pCalib, CALIB::TOGBTN_DivCorrection, !toggle);
    cal.dccal_flag = show ? 1 : 0;
}

// A control whose commit exchanges frames with the sensor: its left click
// ends a running measurement run first.
int exchange(int event, std::function<void()> action) {
    if (event == EVENT_LEFT_CLICK) stopMeasurementRun();
    if (event == EVENT_COMMIT) afterCalibrationRun(std::move(action));
    return 0;
}
} // namespace

int CC_CheckStep1(QWidget*, int event) {
    return exchange(event, [] { stepChanged(0); });
}
int CC_CheckStep2(QWidget*, int event) {
    return exchange(event, [] { stepChanged(1); });
}
int CC_ButtonAcceptObject1(QWidget*, int event) {
    return exchange(event, [] { acceptObject(0); });
}
int CC_ButtonAcceptObject2(QWidget*, int event) {
    return exchange(event, [] { acceptObject(1); });
}

int CC_ButtonDoFit(QWidget*, int event) {
    if (event == EVENT_COMMIT) fitCalibrationLine();
    return 0;
}

int CC_ButtonSaveCalValues(QWidget*, int event) {
    return exchange(event, [] {
        if (distanceSensor())
            SaveDistanceCalibration();
        else
            SaveCalibration();
    });
}

int CC_DiscardCalibration(QWidget*, int event) {
    return exchange(event, discardCalibration);
}

int CC_CALIBFURTHER(QWidget*, int event) {
    return exchange(event, [] {
        cal.calib_flag = 1;
        activate();
    });
}

int CC_TBOXcalibaction(QWidget*, int event) {
    if (event == EVENT_RIGHT_DOUBLE_CLICK) toggleServiceControls();
    return 0;
}

void installCalibrationCallbacks() {
    const struct {
        const char* name;
        CtrlCallback callback;
    } callbacks[] = {
        {CALIB::CheckStep1, CC_CheckStep1},
        {CALIB::CheckStep2, CC_CheckStep2},
        {CALIB::ButtonAcceptObject1, CC_ButtonAcceptObject1},
        {CALIB::ButtonAcceptObject2, CC_ButtonAcceptObject2},
        {CALIB::ButtonDoFit, CC_ButtonDoFit},
        {CALIB::ButtonSaveCalValues, CC_ButtonSaveCalValues},
        {CALIB::DiscardCalibration, CC_DiscardCalibration},
        {CALIB::CALIBFURTHER, CC_CALIBFURTHER},
        {CALIB::TBOXcalibaction, CC_TBOXcalibaction},
        {CALIB::TOGBTN_DivCorrection, CC_TOGBTN_DivCorrection},
        {CALIB::WriteXFLASH, CC_WriteXFLASH},
    };
    for (const auto& c : callbacks)
        InstallCtrlCallback(Ctrl(pCalib, c.name), c.callback);
}
