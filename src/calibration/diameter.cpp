// SPDX-License-Identifier: GPL-3.0-or-later
#include "diameter.h"

#include "calstate.h"
#include "core/linefit.h"
#include "core/protocol.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QWidget>

#include <algorithm>

namespace {
// Takes a two-object calibration from activation through the fit to save or stop. The steps share
// calibration(): acceptDiameterObject fills the pixel and umeter pairs, fitCalibrationLine turns
// them into fitted, and SaveCalibration sends that. Each answered request leaves the scale in
// force in sensor().pp, from where it is copied to the parameter block and the display. The
// Eval-Mode saved at activation comes back only with an answered save or stop.
constexpr uint16_t kStopArg = 0, kStartArg = 1, kStoreArg = 2;
// The sensor measures the width of the object between its two edges.
constexpr int kWidthEvalMode = 2;

// Data words 0 to 3 of every answer: the calibration now in force.
void takeScaleFromAnswer() {
    // Reads pp as it stands, so call this only after calibrationRequest succeeded and before
    // anything refills pp.
    const SensorScale scale =
        calibrationFromWords(std::span<const uint16_t, 4>(sensor().pp.data(), 4));
    sensor().parameter.umSlope = scale.umSlope;
    sensor().parameter.umOffset = scale.umOffset;
    showScaleInForce();
}

// The Eval-Mode the operator had before the first activation; a second
// activation would otherwise save the 2 that the first one set.
void saveEvalMode() {
    CalibrationState& state = calibration();
    if (state.oldemodeSaved) return;
    state.oldemode = sensor().parameter.para0[EvalMode];
    state.oldemodeSaved = true;
}

void restoreEvalMode() {
    CalibrationState& state = calibration();
    // Without a saved mode, as on a stop with no activation before it, para0 and the panel stay as
    // they are.
    if (!state.oldemodeSaved) return;
    sensor().parameter.para0[EvalMode] = state.oldemode;
    setValue(forms().para1.DROPevalmode, int(state.oldemode));
    // Cleared so that the next activation saves the mode in use by then.
    state.oldemodeSaved = false;
}

QString refusalText(CalFitStatus status) {
    switch (status) {
    case CalFitStatus::EqualMeasuredValues:
        return QStringLiteral("Fit refused: both objects measured the same pixel value!");
    case CalFitStatus::NegativeSlope:
        return QStringLiteral("Fit refused: the larger reference measured fewer pixels!");
    case CalFitStatus::ZeroSlope:
        return QStringLiteral("Fit refused: slope below 1/1024 µm per pixel!");
    case CalFitStatus::InterceptTooLow:
        return QStringLiteral("Fit refused: offset below -32767 µm!");
    case CalFitStatus::OutOfRange:
        return QStringLiteral("Fit refused: slope or offset too large for the sensor!");
    case CalFitStatus::Ok:
        // Ok has no text; the caller asks only for a refused fit. With no default case the
        // compiler can warn when a new status is left out.
        break;
    }
    return {};
}

void showParameterPanel1() {
    const Ui::MainPanel& main = forms().main;
    setValue(main.TOGGBTN_Para1, true);
    for (QPushButton* toggle : {main.TOGGBTN_Para2, main.TOGGBTN_Recorder, main.TOGGBTN_Calib})
        setValue(toggle, false);
    // The other panels are hidden before panel 1 appears, so that two are not visible together.
    for (QWidget* panel : {forms().calibPanel, forms().para2Panel, forms().recorderPanel})
        panel->hide();
    forms().para1Panel->show();
}
} // namespace

int ActivateCalibration() {
    // A time-out returns before anything is changed here: no mode is saved and the step boxes are
    // not enabled.
    if (!calibrationRequest(CmdDiameterCal, kStartArg, QString::fromLatin1(kCalStarting))) return 0;
    sensor().showStatus(QString::fromLatin1(kCalActivated));
    takeScaleFromAnswer();
    saveEvalMode();
    setValue(forms().para1.DROPevalmode, kWidthEvalMode);
    ProcessSystemEvents();
    forms().calib.CheckStep1->setEnabled(true);
    forms().calib.CheckStep2->setEnabled(true);
    startCalibrationRun();
    return 1;
}

void acceptDiameterObject(int k) {
    CalibrationState& state = calibration();
    // k indexes both arrays unchecked and must be 0 or 1. The reference is read at this moment, so
    // a later edit of the field counts only once the object is accepted again.
    state.umeter[k] = (k == 0 ? forms().calib.REFVALUE1 : forms().calib.REFVALUE2)->value();
    state.pixel[k] = sensor().live.Mvalue;
    // The flags are only tested here. The flag of the object being accepted must be set before the
    // call, or the second object would not enable the fit; the order of the two objects does not
    // matter.
    if (state.flagstep1 && state.flagstep2) forms().calib.ButtonDoFit->setEnabled(true);
}

void fitCalibrationLine() {
    const CalFit fit = fitDiameterCalibration(calibration().pixel, calibration().umeter);
    // Two equal pixel values give no slope, so zeros are shown. Any other refused line is still
    // displayed, to let the operator see what was wrong with it. Objects of 1000 and 2000 µm at
    // 100 and 200 pixels lie on a line of slope 10 and intercept 0.
    const bool hasLine = fit.status != CalFitStatus::EqualMeasuredValues;
    setValue(forms().calib.FITSLOPE, hasLine ? fit.line.slope : 0.0);
    setValue(forms().calib.FITINTERCEPT, hasLine ? fit.line.intercept : 0.0);
    forms().calib.ButtonDoFit->setEnabled(false);
    const bool ok = fit.status == CalFitStatus::Ok;
    forms().calib.ButtonSaveCalValues->setEnabled(ok);
    if (ok)
        calibration().fitted = fit.scale;
    else
        sensor().showStatus(refusalText(fit.status));
}

int SaveCalibration() {
    // Reached without a fit only when the sensor changed under a calibration
    // in progress; a line of zeros must never reach the sensor.
    const std::optional<SensorScale> fitted = calibration().fitted;
    if (!fitted) {
        sensor().showStatus(QStringLiteral("No fitted line to save!"));
        return 0;
    }
    sensor().parameter.umSlope = fitted->umSlope;
    sensor().parameter.umOffset = fitted->umOffset;
    // pp carries the request out as well as the answer in. Clearing it keeps remains of the last
    // answer out of the words behind the four filled below.
    sensor().pp.fill(0);
    const std::array<uint16_t, 4> words = calibrationWords(*fitted);
    std::copy(words.begin(), words.end(), sensor().pp.begin());
    const bool ok =
        calibrationRequest(CmdDiameterCal, kStoreArg, QStringLiteral("Save calibration values..."));
    if (ok) {
        sensor().showStatus(QStringLiteral("New Calibration values activated in RAM!"));
        // The request has replaced the words in pp by the sensor's answer, so the scale kept from
        // here on is the one the sensor reports, not the one sent.
        takeScaleFromAnswer();
        restoreEvalMode();
        dimAcceptButtons();
        dimFitAndSave();
        resetStepBoxes(false);
        // Both objects must be accepted anew before the next fit.
        calibration().flagstep1 = calibration().flagstep2 = 0;
    }
    // Dimmed after a time-out as well. The step flags are not cleared in that case, so accepting
    // either object again enables the fit, and a good fit enables this button.
    forms().calib.ButtonSaveCalValues->setEnabled(false);
    ProcessSystemEvents();
    return ok ? 1 : 0;
}

int StopCalibration() {
    sensor().requestStop();
    const bool ok = calibrationRequest(CmdDiameterCal, kStopArg, QString::fromLatin1(kCalStopping));
    if (ok) {
        sensor().showStatus(QString::fromLatin1(kCalStopped));
        takeScaleFromAnswer();
        restoreEvalMode();
        ProcessSystemEvents();
    }
    // From here on the panel is reset whether or not the sensor answered. Only the scale and the
    // Eval-Mode depend on the answer; after a time-out the saved mode is kept for a later stop.
    dimAcceptButtons();
    dimFitAndSave();
    resetStepBoxes(true);
    clearCalibrationSteps();
    setValue(forms().calib.FITSLOPE, 0.0);
    setValue(forms().calib.FITINTERCEPT, 0.0);
    showParameterPanel1();
    return ok ? 1 : 0;
}
