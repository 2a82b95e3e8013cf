// SPDX-License-Identifier: GPL-3.0-or-later
#include "parametersections.h"

namespace {
const char* paramSection(const ParamWord& entry) {
    return entry.set == 0 ? "PARA0" : "PARA1";
}
} // namespace

void putParameterSections(IniText& ini, const ParameterBlock& block) {
    for (const ParamWord& entry : paramTable) {
        // The 32-bit words are stored signed, the 16-bit words unsigned.
        const uint32_t value = paramValue(block, entry);
        Ini_PutInt(ini, paramSection(entry), entry.key,
                   entry.wide ? int(int32_t(value)) : int(value & 0xFFFF));
    }
}

int getParameterSections(const IniText& ini, ParameterBlock& block) {
    int taken = 0;
    for (const ParamWord& entry : paramTable) {
        int value = 0;
        if (Ini_GetInt(ini, paramSection(entry), entry.key, value) != 1) continue;
        // -1 in a 32-bit word stands for 4294967295; a 16-bit word keeps the
        // low 16 bits, which the panel refresh then limits.
        const auto bits = uint32_t(value);
        setParamValue(block, entry, entry.wide ? bits : bits & 0xFFFF);
        ++taken;
    }
    return taken;
}
