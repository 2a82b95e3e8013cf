// SPDX-License-Identifier: GPL-3.0-or-later
#include "thresholdsave.h"

#include "link/sensorcommands.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/popups.h"
#include "ui/forms.h"

namespace {
// Has the sensor store its automatic video threshold when the panel button is clicked. The click
// leads to saveThreshold, which asks the session for admission, shows the video graph and waits
// for the operator's confirmation; a refusal or a cancelled dialog sends nothing and leaves the
// stored curve alone. ActivateAutoThdSave sends directly, with neither the admission nor the
// dialog here.
void saveThreshold() {
    Session& session = sensor();
    if (session.admit(SensorRequest::ThresholdSave) == CommandResult::Busy) return;
    showVideoGraph();
    if (!ConfirmPopup(QStringLiteral("ATTENTION!"),
                      QStringLiteral("Laser-Light measureing section must be uncovered!")))
        return;
    // The view shows the new curve at once, and keeps it if the sensor
    // never answers.
    session.video.thdArrayEE = session.video.thdArrayDYN;
    // Read after the dialog has closed, so the slider's position at that moment counts.
    const auto percentage = uint16_t(forms().para2.SLIDEVideoThreshold->value());
    saveVideoThreshold(session, percentage, thresholdSource());
}
} // namespace

int ActivateAutoThdSave(uint16_t percentage, uint16_t target) {
    // The outcome is not passed on; 0 comes back on a time-out too.
    sendThresholdSave(sensor(), percentage, target);
    return 0;
}

int CC_CBTNSaveThreshold(QWidget*, int event) {
    if (event == EVENT_COMMIT) saveThreshold();
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().para2.CBTNSaveThreshold,
                    QStringLiteral("SAVE V-THD:\nWith this button the actual video-threshold\nis "
                                   "stored to the EEPROM of the sensor.\nATTENTION: "
                                   "LIGHT-MEASURING \nSECTION MUST BE FREE !"),
                    165, -10);
    return 0;
}

void installThresholdSaveCallbacks() {
    InstallCtrlCallback(forms().para2.CBTNSaveThreshold, CC_CBTNSaveThreshold);
}
