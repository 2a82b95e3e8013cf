// SPDX-License-Identifier: GPL-3.0-or-later
// The SEND and GET buttons and the RAM, EEPROM and FILE toggles that say
// where they write and read both parameter sets, and the export and import
// of the column-format parameter file.
#pragma once

#include <QString>

class QWidget;

// Makes target the transfer target: exactly its toggle on the main panel is on.
void selectTarget(int target);
// Switches the RAM toggle on, the others off, and makes RAM the target.
void selectRamTarget();

void installTargetCallbacks();

int CC_RBTRam(QWidget* control, int event);
int CC_RBTEeprom(QWidget* control, int event);
int CC_RBTFile(QWidget* control, int event);
int CC_BTNSend(QWidget* control, int event);
int CC_BTNGet(QWidget* control, int event);
// Export and import of both sets as a column-format file, each through a
// dialog of its own.
int CC_BTNExportCfg(QWidget* control, int event);
int CC_BTNImportCfg(QWidget* control, int event);
