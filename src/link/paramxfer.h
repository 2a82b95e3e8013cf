// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing one parameter set (0 = para0, 1 = para1) in the
// sensor's RAM or EEPROM; one request and one answer frame each.
#pragma once

#include "core/protocol.h"

#include <cstdint>

// The transfer target of Send and Get: RAM, EEPROM or DATFILE.
extern int target;
// RAM as the target, as at start.
void resetTarget();

// Makes target the transfer target: exactly its toggle on the main panel is on.
void selectTarget(int target);
// Switches the RAM toggle on, the others off, and makes RAM the target.
void selectRamTarget();
// The main panel's toggle of a target.
const char* targetToggleName(int target);

// target RAM, EEPROM or DATFILE (no frame: the panels are refreshed).
// 1 when the set arrived (always for DATFILE), 0 after a time-out; a read
// takes only the answer to its own command.
int PushGET(uint16_t target, uint16_t set);
// target RAM or EEPROM; 1 when the sensor answered, 0 after a time-out.
int PushSEND(uint16_t target, uint16_t set);
