// SPDX-License-Identifier: GPL-3.0-or-later
#include "calpanel.h"

#include "calstate.h"
#include "diameter.h"
#include "distance.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "ui/forms.h"
#include "views/sensor.h"
#include "xflash.h"

namespace {
// A calibration step: its box and the button that accepts its object.
struct Step {
    QCheckBox* box;
    QPushButton* accept;
};

// k is 0 for object 1 and 1 for object 2, so step(1 - k) is always the other step.
Step step(int k) {
    const Ui::CalibPanel& f = forms().calib;
    return k == 0 ? Step{f.CheckStep1, f.ButtonAcceptObject1}
                  : Step{f.CheckStep2, f.ButtonAcceptObject2};
}
// The argument AcceptDistanceCalibration gets for each step, indexed by k: accepting object 1
// passes 3, object 2 passes 4.
constexpr uint16_t kAcceptPoints[] = {3, 4};

bool distanceSensor() {
    return sensor().geometry.softversion == kDistanceFirmware;
}

// Accept and discard go by this toggle, while activate and save go by the firmware; the two tests
// are not interchangeable.
bool distanceToggleOn() {
    return forms().calib.TOGBTN_DivCorrection->isChecked();
}

void activate() {
    const bool distance = distanceSensor();
    const Ui::CalibPanel& f = forms().calib;
    for (QWidget* control : std::initializer_list<QWidget*>{f.SLOPELEFT, f.SLOPERIGHT, f.DISTMODE})
        control->setVisible(distance);
    if (distance)
        ActivateDistanceCalibration();
    else
        ActivateCalibration();
}

// Turning a box on always activates anew; turning it off only when nothing
// was activated since the last stop.
void stepChanged(int k) {
    const Step changed = step(k);
    const Step other = step(1 - k);
    if (changed.box->isChecked()) {
        setValue(other.box, false);
        changed.accept->setEnabled(true);
        other.accept->setEnabled(false);
        // Clearing the flag lets the test below pass even when a calibration is already active.
        // With the flag at 1, turning box 2 on sets it to 0, then back to 1 and activates; turning
        // box 2 off leaves it at 1 and returns at the test.
        calibration().calib_flag = 0;
    } else {
        dimAcceptButtons();
    }
    if (calibration().calib_flag != 0) return;
    calibration().calib_flag = 1;
    // Step 2 alone does not enable further calibration; once enabled it stays so until something
    // disables it, as discardCalibration does.
    if (k == 0) forms().calib.CALIBFURTHER->setEnabled(true);
    activate();
}

// The step's flag is set before anything else, so that the test for both objects counts the one
// being accepted now. With object 1 already taken, accepting object 2 finds both flags at 1 and
// enables the save button; the order of the two objects does not matter.
void acceptObject(int k) {
    (k == 0 ? calibration().flagstep1 : calibration().flagstep2) = 1;
    if (distanceToggleOn()) {
        if (calibration().flagstep1 && calibration().flagstep2)
            forms().calib.ButtonSaveCalValues->setEnabled(true);
        AcceptDistanceCalibration(kAcceptPoints[k]);
    } else {
        acceptDiameterObject(k);
    }
    const Step accepted = step(k);
    // An accepted step is switched off and locked, so the same object cannot be taken twice until
    // the boxes are enabled again, as resetStepBoxes(true) does. calib_flag is left alone here.
    accepted.box->setEnabled(false);
    accepted.accept->setEnabled(false);
    setValue(accepted.box, false);
}

void hideServiceControls() {
    forms().calib.WriteXFLASH->setVisible(false);
    forms().calib.WriteXFLASH->setEnabled(false);
    // From here on distanceToggleOn() is false, so whoever needs the toggle's state must read it
    // before this call.
    setValue(forms().calib.TOGBTN_DivCorrection, false);
    forms().calib.TOGBTN_DivCorrection->setEnabled(false);
    forms().calib.TOGBTN_DivCorrection->setVisible(false);
}

void discardCalibration() {
    // The toggle chooses which calibration to stop, so this comes before hideServiceControls
    // clears it; in the reverse order the diameter stop would run every time.
    if (distanceToggleOn())
        StopDistanceCalibration();
    else
        StopCalibration();
    hideServiceControls();
    forms().calib.CALIBFURTHER->setEnabled(false);
    // The switch selects the distance correction on firmware 313 only; on
    // other sensors it sets the CCD gain, and the diameter steps must stay
    // usable whatever it shows.
    if (distanceSensor() && forms().calib.BINSWopmode->isChecked())
        showCalibDistanceLayout(false);
    else
        showCalibDiameterLayout(true);
}

// dccal_flag holds what the last double-click did: at 0 this call shows the controls and sets it
// to 1, at 1 it hides them and sets it to 0.
void toggleServiceControls() {
    const bool show = calibration().dccal_flag == 0;
    forms().calib.WriteXFLASH->setVisible(show);
    sensor().refreshCommandStates(); // the write is enabled while shown, from idle
    // Only the distance-correcting sensors have a distance calibration.
    const bool toggle = show && distanceSensor();
    forms().calib.TOGBTN_DivCorrection->setVisible(toggle);
    forms().calib.TOGBTN_DivCorrection->setEnabled(toggle);
    calibration().dccal_flag = show ? 1 : 0;
}

// A control whose commit exchanges frames with the sensor: its left click
// ends a running measurement run first.
int exchange(int event, std::function<void()> action) {
    if (event == EVENT_LEFT_CLICK) stopMeasurementRun();
    // Without a live activation run the action is done before this returns. Otherwise the run is
    // asked to stop and the action waits in afterRun, so a caller cannot rely on its effect yet.
    // Events other than these two do nothing.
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

// Does not go through exchange: the click neither stops a measurement run nor waits for one to
// end.
int CC_ButtonDoFit(QWidget*, int event) {
    if (event == EVENT_COMMIT) fitCalibrationLine();
    return 0;
}

int CC_ButtonSaveCalValues(QWidget*, int event) {
    return exchange(event, [] {
        // The sensor is tested when the action runs, which may be later than the click if a run
        // had to end first.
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
        // Marks the calibration as active, as stepChanged does, so that turning a step box off
        // afterwards does not activate it a second time.
        calibration().calib_flag = 1;
        activate();
    });
}

int CC_TBOXcalibaction(QWidget*, int event) {
    if (event == EVENT_RIGHT_DOUBLE_CLICK) toggleServiceControls();
    return 0;
}

// The table copies the control pointers out of forms() at the call, so the panels must be loaded
// by then. A new control of this panel needs its row here to get its callback.
void installCalibrationCallbacks() {
    const Ui::CalibPanel& f = forms().calib;
    const struct {
        QWidget* control;
        CtrlCallback callback;
    } callbacks[] = {
        {f.CheckStep1, CC_CheckStep1},
        {f.CheckStep2, CC_CheckStep2},
        {f.ButtonAcceptObject1, CC_ButtonAcceptObject1},
        {f.ButtonAcceptObject2, CC_ButtonAcceptObject2},
        {f.ButtonDoFit, CC_ButtonDoFit},
        {f.ButtonSaveCalValues, CC_ButtonSaveCalValues},
        {f.DiscardCalibration, CC_DiscardCalibration},
        {f.CALIBFURTHER, CC_CALIBFURTHER},
        {f.TBOXcalibaction, CC_TBOXcalibaction},
        {f.TOGBTN_DivCorrection, CC_TOGBTN_DivCorrection},
        {f.WriteXFLASH, CC_WriteXFLASH},
    };
    for (const auto& c : callbacks)
        InstallCtrlCallback(c.control, c.callback);
}
