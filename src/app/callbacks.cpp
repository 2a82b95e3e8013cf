// SPDX-License-Identifier: GPL-3.0-or-later
// Wires every control to its callback once the panels are loaded.
#include "app/shell.h"

#include "calibration/teach.h"
#include "calibration/calpanel.h"
#include "calibration/threshold.h"
#include "calibration/thresholdsave.h"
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
#include "platform/help.h"
#include "platform/panels.h"
#include "recorder/recorder.h"
#include "views/rollgraph.h"
#include "views/sensorcontrols.h"
#include "views/videoview.h"

namespace {
// What the panels and views do after an exchange of the link.
void installLinkHooks() {
    linkHooks.sensorIdentified = [](uint16_t reportedPixels) {
        applySensorType(reportedPixels);
        // Some help texts depend on the sensor's firmware: renew the tooltips.
        gatherHelpTooltips(pPA);
    };
    linkHooks.parametersReceived = SetPanelValues;
    linkHooks.readStoredThreshold = [] { GetEEThreshold(); };
    linkHooks.measurementReceived = [] {
        noteMeasurement();
        PlotVIDEOBarGraph();
        PlotRAWGraph();
        noteMeasurementSample();
    };
    linkHooks.profileReceived = updateVideoView;
    linkHooks.sensorAccepted = InitGUI;
    linkHooks.saveSettings = [] { WriteAppVarToIniFile(parameter, paths.appini_pathname); };
    linkHooks.linkReportChanged = updateLinkIndicator;
    linkHooks.commandStatesChanged = showCommandStates;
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
    installRecorderCallbacks();
    installTeachCallbacks();
    installThresholdSaveCallbacks();
    installCalibrationCallbacks();
}
