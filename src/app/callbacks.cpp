// SPDX-License-Identifier: GPL-3.0-or-later
// Wires every control to its callback once the panels are loaded.
#include "app/shell.h"

#include "commands.h"
#include "link/conndialog.h"
#include "params/panelvalues.h"
#include "params/targets.h"
#include "views/rollgraph.h"
#include "views/videoview.h"

void installCallbacks() {
    installMainPanelCallbacks();
    installTargetCallbacks();
    installConnectionCallbacks();
    installParameterPanelCallbacks();
    installVideoViewCallbacks();
    installRollGraphCallbacks();
}
