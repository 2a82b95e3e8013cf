// SPDX-License-Identifier: GPL-3.0-or-later
#include "parafile.h"
#include "views/sensor.h"

#include "params/panelvalues.h"
#include "params/settings.h"
#include "platform/appdir.h"
#include "platform/arrayfile.h"
#include "platform/popups.h"

#include <limits>

namespace {
// Exports and imports both parameter sets as one column of numbers. In either direction a set
// passes through the session's shared pp buffer, so the sets are handled one after the other.
// Export reads the panels first; import changes only the block and leaves the panel refresh to the
// caller.
constexpr int kWordsPerSet = 15;
constexpr int kColumnWidth = 6;

// Unpacks one set from 15 column values, each as its low 16 bits.
void unpackSet(int set, std::span<const uint32_t> values) {
    for (int word = 0; word < kWordsPerSet; ++word)
        sensor().pp[word] = static_cast<uint16_t>(values[word]);
    // CopyPPtoVars() takes its input from pp, so all 15 words must be in place before it.
    sensor().CopyPPtoVars(set);
}
} // namespace

std::array<uint32_t, 30> columnWords() {
    std::array<uint32_t, 30> words{};
    for (int set = 0; set < 2; ++set) {
        sensor().CopyVarsToPP(set);
        // Set 0 fills words 0 to 14, set 1 words 15 to 29.
        std::copy(sensor().pp.begin(), sensor().pp.begin() + kWordsPerSet,
                  words.begin() + set * kWordsPerSet);
    }
    return words;
}

int SendParaToFile(const QString& path) {
    GetPanelValues();
    const std::array<uint32_t, 30> words = columnWords();
    return ArrayToFile(path, words, kColumnWidth);
}

int ReadParaFromFile() {
    QString path;
    if (FileSelectPopup(programPaths().proj_dir, QStringLiteral("ORVANpara.cfg"),
                        QStringLiteral("*.cfg"), QString::fromLatin1(kParaFileLoadTitle),
                        VAL_LOAD_BUTTON, &path) == 0)
        return 0;
    // Values above 16 bits are taken as their low 16 bits; only numbers beyond
    // 32 bits are refused.
    std::array<uint32_t, 30> words{};
    const int result = FileToArray(path, words, std::numeric_limits<uint32_t>::max());
    if (result < 0) return result;
    const std::span<const uint32_t> all(words);
    // Unpacking starts only after the whole file was accepted, so a failed import cannot leave one
    // set replaced.
    unpackSet(0, all.first(kWordsPerSet));
    unpackSet(1, all.last(kWordsPerSet));
    return 1;
}
