// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing one parameter set (0 = para0, 1 = para1) in the
// sensor's RAM or EEPROM; one request and one answer frame each.
#pragma once

#include <cstdint>

// target RAM, EEPROM or DATFILE (no frame: the panels are refreshed).
void PushGET(uint16_t target, uint16_t set);
// target RAM or EEPROM.
void PushSEND(uint16_t target, uint16_t set);
