// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels: every control bound to a parameter word, read and
// shown in bulk, and the callbacks that keep dependent controls in step
// while the operator edits.
#pragma once

#include <array>
#include <cstdint>

class QWidget;

// Firmware of the distance-correcting sensors, whose calibration panel has
// a distance and a diameter layout.
inline constexpr uint16_t kDistanceFirmware = 313;

// Reads every bound control into the parameter block.
void GetPanelValues();
// Applies the limits to the parameter block, shows every value and sets the
// dimmed and visible states that depend on the values.
void SetPanelValues();

// Control states shared by the panel refresh and the edit callbacks.
// FIXED: SAVE V-THD dimmed, the slider and the fixed line follow Video-Thd-Fix
// and the video graph draws that line. AUTO: SAVE V-THD enabled, the slider
// shows Video-Thd-Auto and the video graph draws autoCurve.
void showThresholdMode(bool autoMode, const std::array<uint16_t, 256>& autoCurve);
// Hardware-Mode 1 and 3 let the sensor set the tolerance: both fields dimmed.
void showToleranceDimming(int hardwareMode);
// The analog-output group of the main panel is shown for any mode but 0.
void showAnalogGroup(int analogOutMode);
// The threshold-source selector lists "RAM" and "EEPROM" for the sources 1
// and 2 (its entry index + 1).
uint16_t thresholdSource();
void showThresholdSource(uint16_t source);
// Calibration panel layouts of the distance-correcting firmware.
void showCalibDistanceLayout(bool stepsEnabled);
// enableReferences false leaves the dimmed state of the reference fields alone.
void showCalibDiameterLayout(bool enableReferences);

int CC_DROPevalmode(QWidget* control, int event);
int CC_NEDITTolerance(QWidget* control, int event);
int CC_NEDITToleranceUP(QWidget* control, int event);
int CC_DROPhardware(QWidget* control, int event);
int CC_DROPpolarity(QWidget* control, int event);
int CC_DROPzoomMode(QWidget* control, int event);
int CC_DROPaverage(QWidget* control, int event);
int CC_DROPanaMode(QWidget* control, int event);
int CC_SLIDEpower(QWidget* control, int event);
int CC_SLIDEVideoThreshold(QWidget* control, int event);
int CC_DROPvthdmode(QWidget* control, int event);
int CC_DROP_TrigMode(QWidget* control, int event);
int CC_DROP_FilterType(QWidget* control, int event);
int CC_BINSWopmode(QWidget* control, int event);
void installParameterPanelCallbacks();
