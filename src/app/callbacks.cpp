// SPDX-License-Identifier: GPL-3.0-or-later
// Wires every control to its callback once the panels are loaded.
#include "app/shell.h"

#include "app/conndialog.h"
#include "app/plantdialog.h"
#include "calibration/calpanel.h"
#include "calibration/teach.h"
#include "calibration/thresholdsave.h"
#include "commands.h"
#include "params/panelvalues.h"
#include "params/settings.h"
#include "params/targets.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/popups.h"
#include "recorder/recorder.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/displays.h"
#include "views/linkindicator.h"
#include "views/rollgraph.h"
#include "views/sensor.h"
#include "views/sensorcontrols.h"
#include "views/videoview.h"

#include <QComboBox>

// Connects the session's signals to the views and installs the control callbacks. Data from the
// sensor travels one way here: the session emits parameters, measurements, profiles or status, and
// the connected view function draws them. User actions go the other way, through the callbacks
// that each panel's installer registers. Both functions reach widgets through forms(), so the
// panels must be loaded first. The connections are not unique ones: a second call of this function
// would make each view react twice.
void connectSensorViews() {
    Session& session = sensor();
    // The threshold-source selector says where the stored curve is read from.
    session.thresholdSource = thresholdSource();
    // The signal fires only on a change, so the assignment above supplies the starting value.
    // Passing the session as context ends the connection when the session is destroyed.
    QObject::connect(forms().para2.THDSOURCE, &QComboBox::currentIndexChanged, &session,
                     [&session] { session.thresholdSource = thresholdSource(); });
    QObject::connect(&session, &Session::sensorIdentified, [](uint16_t reportedPixels) {
        applySensorType(reportedPixels);
        // Some help texts depend on the sensor's firmware: renew the tooltips.
        gatherHelpTooltips(forms().mainPanel);
    });
    QObject::connect(&session, &Session::parametersReceived, SetPanelValues);
    QObject::connect(&session, &Session::storedThresholdRead, redrawStoredThreshold);
    QObject::connect(&session, &Session::storedThresholdReloaded, showVideoGraph);
    QObject::connect(&session, &Session::measurementReceived, takeMeasurement);
    QObject::connect(&session, &Session::profileReceived, updateVideoView);
    QObject::connect(&session, &Session::linkReportChanged, updateLinkIndicator);
    QObject::connect(&session, &Session::commandStatesChanged, showCommandStates);
    // The signal says enabled while the function expects dimmed, hence the negation.
    QObject::connect(&session, &Session::commandsEnabled,
                     [](bool enabled) { dimSensorCommands(!enabled); });
    // Run shows its graphs and then selects the RAM target. Video passes false to showGraphsFor
    // and selects no target here, because the Video button's callback has done so before starting
    // the transfer.
    QObject::connect(&session, &Session::activityChanged, [](Activity activity) {
        if (activity == Activity::Run || activity == Activity::Video)
            showGraphsFor(activity == Activity::Run);
        if (activity == Activity::Run) selectRamTarget();
        if (activity == Activity::Idle) showHeldDisplays();
    });
    QObject::connect(&session, &Session::statusShown, showStatusText);
    QObject::connect(&session, &Session::attention, MessagePopup);
    QObject::connect(&session, &Session::sensorNotFound, offerConnectionPanel);
    QObject::connect(&session, &Session::portChosen,
                     [](int port) { setValue(forms().main.PORTNUM, port); });
}

// The main-panel installer also covers the connection panel's help box, which is why the
// connection installer leaves HelpText3 out.
void installCallbacks() {
    installMainPanelCallbacks();
    installTargetCallbacks();
    installConnectionCallbacks();
    installPlantCallbacks();
    installParameterPanelCallbacks();
    installVideoViewCallbacks();
    installRollGraphCallbacks();
    installRecorderCallbacks();
    installTeachCallbacks();
    installThresholdSaveCallbacks();
    installCalibrationCallbacks();
}
