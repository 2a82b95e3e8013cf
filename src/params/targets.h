// SPDX-License-Identifier: GPL-3.0-or-later
// The SEND and GET buttons and the RAM, EEPROM and FILE toggles that say
// where they write and read both parameter sets.
#pragma once

class QWidget;

// Switches the RAM toggle on, the others off, and makes RAM the target.
void selectRamTarget();
void installTargetCallbacks();

int CC_RBTRam(QWidget* control, int event);
int CC_RBTEeprom(QWidget* control, int event);
int CC_RBTFile(QWidget* control, int event);
int CC_BTNSend(QWidget* control, int event);
int CC_BTNGet(QWidget* control, int event);
