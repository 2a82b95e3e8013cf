// SPDX-License-Identifier: GPL-3.0-or-later
#include "parafile.h"

void SendParaToFileI(const ParameterBlock&, const QString&) {}
void ReadParaFromFileI(ParameterBlock&, const QString&) {}
void SendParaToFile(const QString&) {}
void ReadParaFromFile() {}
