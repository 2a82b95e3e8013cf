// SPDX-License-Identifier: GPL-3.0-or-later
// The SEND and GET buttons and the RAM, EEPROM and FILE toggles.
#pragma once
