// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelstate.h"

#include "platform/renewable.h"

// Hands out and renews the parameter panels' shared state through the renewable-object helpers.
ParameterPanelState& parameterPanels() {
    return currentObject<ParameterPanelState>();
}

ParameterPanelState& renewParameterPanels() {
    return renewObject<ParameterPanelState>();
}
