// SPDX-License-Identifier: GPL-3.0-or-later
// What the diameter and the distance calibration share: their state, the
// request to the sensor, the measurement run that keeps the live value
// current while an object is in the beam, and the panel's common states.
#pragma once

#include "core/linefit.h"
#include "lintable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct CalibrationState {
    std::array<double, 2> pixel{241.0, 662.0};     // measured values of objects 1 and 2
    std::array<double, 2> umeter{7960.0, 21960.0}; // their reference diameters, micrometres
    std::optional<SensorScale> fitted;             // the line of the latest accepted fit
    uint16_t flagstep1 = 0, flagstep2 = 0;         // object 1 or 2 accepted
    int calib_flag = 0;                            // a calibration was activated in the sensor
    uint16_t oldemode = 0;                         // Eval-Mode saved by the activation
    bool oldemodeSaved = false;                    // oldemode holds a value to restore
    int dccal_flag = 0; // service controls shown by the right double-click
    // The measurement run of an activation goes on; clicks meanwhile stop it
    // and wait in afterRun until it has ended.
    bool runLive = false;
    std::vector<std::function<void()>> afterRun;
    LinearisationTable linearisation;
};
// The window's calibration state; one is made on first use.
CalibrationState& calibration();
// Replaces the calibration state with a fresh one and returns it.
CalibrationState& renewCalibration();

// Texts of both calibrations.
inline constexpr char kCalStarting[] = "Starting calibration...";
inline constexpr char kCalActivated[] = "Calibration activated!";
inline constexpr char kCalStopping[] = "Reset Max/Min values...";
inline constexpr char kCalStopped[] = "Calibration stopped successfully!";

// One calibration request (commands 12 and 14) with the frame words pp:
// both queues emptied, the request written, waiting shown, then the answer
// frame awaited. True when it arrived within the link time-out; otherwise
// "Timeout-RS-232..." is shown.
bool calibrationRequest(uint16_t command, uint16_t argument, const QString& waiting);

// The left click of every calibration control: ends a running measurement
// run and lets its last frame arrive, so that it cannot be taken for the
// answer of the request that follows.
void stopMeasurementRun();
// The measurement run of an activation, when no other transfer runs; what
// the operator did meanwhile follows once the run has ended.
void startCalibrationRun();
// Does action now, or after the activation's run when that run is still on
// the call stack: the action's texts and requests then come after the run's
// own end, not before it.
void afterCalibrationRun(std::function<void()> action);

// Panel states that several steps set.
void dimAcceptButtons();
void dimFitAndSave();
// Both step check boxes off, and enabled or dimmed.
void resetStepBoxes(bool enabled);
// No object accepted, no calibration active.
void clearCalibrationSteps();
// The slope and offset fields show um-Slope and um-Offset of the parameter block.
void showScaleInForce();
