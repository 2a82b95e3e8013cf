// SPDX-License-Identifier: GPL-3.0-or-later
// SAVE V-THD on parameter panel 2: with the light path free, the sensor
// stores its automatic video threshold in RAM or EEPROM, and the console
// reads the stored curve back into the video view.
#pragma once

#include <cstdint>

class QWidget;

// Sends the threshold percentage and the save target (RAM or EEPROM) with
// command 13 and waits for the answer frame. Returns 0.
int ActivateAutoThdSave(uint16_t percentage, uint16_t target);
int CC_CBTNSaveThreshold(QWidget* control, int event);
void installThresholdSaveCallbacks();
