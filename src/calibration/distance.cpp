// SPDX-License-Identifier: GPL-3.0-or-later
#include "distance.h"

#include "calstate.h"
#include "core/protocol.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "ui/forms.h"
#include "views/sensor.h"

namespace {
// Starts, steps, saves and stops a calibration by sending CmdDistanceCal with a different argument
// each time, and keeps the step boxes and buttons in line with it. Activation starts a live run,
// which accepting, saving and stopping each ask to end before they send their own request. Saving
// and stopping then share one clean-up, and the toggle callback swaps the panel layouts.
constexpr uint16_t kStopArg = 0, kStartArg = 1, kObject1Point = 3, kObject2Point = 4, kSaveArg = 5;

// A stop or a save ends the calibration: the steps start again from either object.
void endDistanceCalibration() {
    dimAcceptButtons();
    dimFitAndSave();
    resetStepBoxes(true);
    clearCalibrationSteps();
}
} // namespace

int ActivateDistanceCalibration() {
    if (!calibrationRequest(CmdDistanceCal, kStartArg, QString::fromLatin1(kCalStarting))) return 0;
    sensor().showStatus(QString::fromLatin1(kCalActivated));
    ProcessSystemEvents();
    forms().calib.CheckStep1->setEnabled(true);
    forms().calib.CheckStep2->setEnabled(true);
    startCalibrationRun();
    // The result is 0 with or without an answer, so success shows only in the status line and the
    // enabled step boxes.
    return 0;
}

int AcceptDistanceCalibration(uint16_t point) {
    const int port = sensor().connection.rs232port;
    sensor().requestStop();
    // Bytes left over from the live run are dropped, and rx_flag with them, so that they are not
    // taken for the answer to the request below.
    FlushInQ(port);
    FlushOutQ(port);
    sensor().line.rx_flag = 0;
    // Tested after the stop and the flush, so a wrong point still ends the live run. Without the
    // test a 5 would go out as the save argument.
    if (point != kObject1Point && point != kObject2Point) {
        sensor().showStatus(QStringLiteral("Save-Calib: pset not valid!"));
        return 0;
    }
    const bool ok =
        calibrationRequest(CmdDistanceCal, point, QStringLiteral("Accepting calibration..."));
    if (ok) sensor().showStatus(QString::fromLatin1(kCalStopped));
    // Done after a time-out too. The recorded steps are not cleared here, unlike in
    // endDistanceCalibration, because the other object may still have to be taken.
    dimAcceptButtons();
    forms().calib.ButtonDoFit->setEnabled(false);
    resetStepBoxes(true);
    return ok ? 1 : 0;
}

int SaveDistanceCalibration() {
    sensor().requestStop();
    const bool ok = calibrationRequest(CmdDistanceCal, kSaveArg,
                                       QStringLiteral("Saving calibration data to XFLASH..."));
    if (ok) sensor().showStatus(QStringLiteral("Calibration data saved successfully!"));
    forms().calib.CALIBFURTHER->setEnabled(false);
    endDistanceCalibration();
    return ok ? 1 : 0;
}

int StopDistanceCalibration() {
    sensor().requestStop();
    const bool ok = calibrationRequest(CmdDistanceCal, kStopArg, QString::fromLatin1(kCalStopping));
    if (ok) sensor().showStatus(QString::fromLatin1(kCalStopped));
    endDistanceCalibration();
    return ok ? 1 : 0;
}

int CC_TOGBTN_DivCorrection(QWidget*, int event) {
    if (event != EVENT_COMMIT) return 0;
    if (forms().calib.TOGBTN_DivCorrection->isChecked()) {
        showCalibDistanceLayout(true);
        return 0;
    }
    showCalibDiameterLayout(true);
    // The diameter steps stay locked while the distance correction is on.
    const bool correcting = forms().calib.BINSWopmode->isChecked();
    forms().calib.CheckStep1->setEnabled(!correcting);
    forms().calib.CheckStep2->setEnabled(!correcting);
    return 0;
}
