// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter files: the INI-format parameter file that SEND and GET use with
// the FILE target, and the column-format file of the 30 frame words.
#pragma once

#include "core/parameters.h"

#include <QString>

#include <array>

// The title of every dialog that loads a parameter file.
inline constexpr char kParaFileLoadTitle[] = "ORVAN-QM-Series-Parameter-File";

// Writes both sets of the block as the sections PARA0 and PARA1. 0 on
// success; negative when the file could not be written (the old file is
// then unchanged).
int SendParaToFileI(const ParameterBlock& block, const QString& path);
// Takes every valid key of the file into the block, but only while a sensor
// is identified; anything else leaves the block unchanged. 1 when keys were
// taken; 0 when nothing was taken (no valid parameter key, or no sensor
// identified), so that a read that changed nothing never passes for one;
// negative when the file cannot be read or is too long.
int ReadParaFromFileI(ParameterBlock& block, const QString& path);

// The 30 frame words of the column-format file: para0, then para1, packed as
// for the sensor. Packing goes through pp, which is left holding para1.
std::array<uint32_t, 30> columnWords();
// Column format: 30 frame words, one per line, in fields 6 characters wide.
// Reads the panels into the parameter block first. 0 on success, negative
// (an ArrayFileError) when the file could not be written.
int SendParaToFile(const QString& path);
// Asks for a column-format file and unpacks its 30 words into both sets.
// 1 loaded, 0 no file chosen, negative (an ArrayFileError) for a file that
// is not a column of 30 numbers; the parameter block is then unchanged.
int ReadParaFromFile();
