// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms.h"

namespace {
PanelForms* current = nullptr;
} // namespace

PanelForms& forms() {
    Q_ASSERT(current);
    return *current;
}

void setForms(PanelForms* loaded) {
    current = loaded;
}
