// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

namespace {
PanelForms* current = nullptr;
} // namespace

PanelForms& forms() {
    // A fault of the start-up order, never of input.
    if (!current) qFatal("the panels are not loaded");
    return *current;
}

void setForms(PanelForms* loaded) {
    current = loaded;
}

bool panelsLoaded() {
    return current != nullptr;
}
