// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter files: the column-format file of the 30 frame words (the
// INI-format parameter file is link/parameterfile.h).
#pragma once

#include "core/parameters.h"

#include <QString>

#include <array>

// The title of every dialog that loads a parameter file.
inline constexpr char kParaFileLoadTitle[] = "ORVAN-QM-Series-Parameter-File";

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
