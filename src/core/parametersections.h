// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ini.h"
#include "core/parameters.h"

// The sections PARA0 and PARA1, shared by the settings file and the parameter
// file: the 28 keys in table order, 16-bit words unsigned, um-Slope and
// um-Offset signed 32-bit.
void putParameterSections(IniText& ini, const ParameterBlock& block);
// Takes each key present with a valid integer into the block, a 16-bit word
// as the low 16 bits of the value; returns how many keys were taken.
int getParameterSections(const IniText& ini, ParameterBlock& block);
