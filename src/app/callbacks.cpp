// SPDX-License-Identifier: GPL-3.0-or-later
// Wires every control to its callback once the panels are loaded.
#include "app/shell.h"

#include "commands.h"
#include "link/conndialog.h"
#include "params/targets.h"

void installCallbacks() {
    installMainPanelCallbacks();
    installTargetCallbacks();
    installConnectionCallbacks();
}
