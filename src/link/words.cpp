// SPDX-License-Identifier: GPL-3.0-or-later
#include "words.h"

// Keeps the shared parameter block and frame words, and copies one set between them either way.
ParameterBlock parameter = defaultParameters();
FrameWords pp{};

void CopyVarsToPP(int set) {
    packSet(parameter, set, pp);
}

void CopyPPtoVars(int set) {
    unpackSet(parameter, set, pp);
}

void resetParameterBlock() {
    parameter = defaultParameters();
    pp.fill(0);
}
