// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter files: the INI-format parameter file that SEND and GET use with
// the FILE target, and the column-format file of the 30 frame words.
#pragma once

#include "parameters.h"

#include <QString>

// Writes both sets of the block as the sections PARA0 and PARA1.
void SendParaToFileI(const ParameterBlock& block, const QString& path);
// Takes every valid key of the file into the block, but only while a sensor
// is identified; anything else leaves the block unchanged.
void ReadParaFromFileI(ParameterBlock& block, const QString& path);
// Column format: 30 frame words, one per line, in fields 6 characters wide.
void SendParaToFile(const QString& path);
void ReadParaFromFile();
