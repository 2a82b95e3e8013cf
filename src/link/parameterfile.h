// SPDX-License-Identifier: GPL-3.0-or-later
// The INI-format parameter file that SEND and GET use with the FILE target:
// both sets of the parameter block as the sections PARA0 and PARA1.
#pragma once

#include "core/parameters.h"
#include "core/sensordata.h"

#include <QString>

// Writes both sets of the block as the sections PARA0 and PARA1. 0 on
// success; negative when the file could not be written (the old file is
// then unchanged).
int SendParaToFileI(const ParameterBlock& block, const QString& path);
// Takes every valid key of the file into the block, but only while a sensor
// of a known hardware class is identified (geometry); anything else leaves
// the block unchanged. 1 when keys were taken; 0 when nothing was taken (no
// valid parameter key, or no sensor identified), so that a read that changed
// nothing never passes for one; negative when the file cannot be read or is
// too long.
int ReadParaFromFileI(ParameterBlock& block, const QString& path, const SensorGeometry& geometry);
