// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the INI reader and looks up every item it found as
// an integer and as a string. Each string found must survive being written
// and read again.
#include "core/ini.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkWrittenBack(const QByteArray& text) {
    IniTextPtr ini = Ini_New();
    Ini_PutString(*ini, "S", "K", text);
    QByteArray back;
    const int size = int(text.size()) + 1;
    if (Ini_GetStringIntoBuffer(iniFromText(iniToText(*ini)), "S", "K", back, size) != 1 ||
        back != text)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniText ini = iniFromText(text);
    for (const IniSection& section : ini.sections()) {
        for (const IniItem& item : section.items) {
            int value = 0;
            Ini_GetInt(ini, section.name, item.key, value);
            QByteArray buffer;
            // The first section of that name may lack the item: 0 and empty.
            Ini_GetStringIntoBuffer(ini, section.name, item.key, buffer, 99);
            if (buffer.size() > 98) __builtin_trap();
            checkWrittenBack(iniUnescape(item.value));
        }
    }
    return 0;
}
