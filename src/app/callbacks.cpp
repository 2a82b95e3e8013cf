// SPDX-License-Identifier: GPL-3.0-or-later
// Wires every control to its callback once the panels are loaded.
#include "app/shell.h"

#include "calibration/calpanel.h"
#include "calibration/threshold.h"
#include "commands.h"
#include "link/conndialog.h"
#include "link/hooks.h"
#include "link/reconnect.h"
#include "link/words.h"
#include "params/panelvalues.h"
#include "params/settings.h"
#include "params/targets.h"
#include "platform/appdir.h"
#include "views/linkindicator.h"
#include "views/ratedisplay.h"
#include "views/rollgraph.h"
#include "views/sensorcontrols.h"
#include "views/videoview.h"

namespace {
// What the panels and views do after an exchange of the link.
void installLinkHooks() {
    linkHooks.sensorIdentified = applySensorType;
    linkHooks.parametersReceived = SetPanelValues;
    linkHooks.readStoredThreshold = [] { GetEEThreshold(); };
    linkHooks.measurementReceived = [] {
        PlotVIDEOBarGraph();
        PlotRAWGraph();
        noteMeasurementSample();
    };
    linkHooks.profileReceived = updateVideoView;
    linkHooks.sensorAccepted = InitGUI;
    linkHooks.saveSettings = [] { WriteAppVarToIniFile(parameter, paths.appini_pathname); };
    linkHooks.linkReportChanged = updateLinkIndicator;
    watchForUnplug();
}
} // namespace

void installCallbacks() {
    installLinkHooks();
    installMainPanelCallbacks();
    installTargetCallbacks();
    installConnectionCallbacks();
    installParameterPanelCallbacks();
    installVideoViewCallbacks();
    installRollGraphCallbacks();
    installCalibrationCallbacks();
}
