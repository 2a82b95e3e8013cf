// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameterfile.h"

#include "core/parametersections.h"
#include "platform/inifile.h"

int SendParaToFileI(const ParameterBlock& block, const QString& path) {
    IniTextPtr ini = Ini_New();
    putParameterSections(*ini, block);
    const int result = writeIniFile(path, iniToText(*ini));
    Ini_Dispose(ini);
    return result;
}

int ReadParaFromFileI(ParameterBlock& block, const QString& path, const SensorGeometry& geometry) {
    QByteArray text;
    if (readIniFile(path, text) < 0) return IniErrOpen;
    ParameterBlock read = block;
    const int found = getParameterSections(iniFromText(text), read);
    // Parameters are taken from a file only once a sensor of a known
    // hardware class has been identified.
    const bool identified = geometry.HWTYPE == 1 || geometry.HWTYPE == 3;
    if (found == 0 || !identified) return 0;
    block = read;
    return 1;
}
