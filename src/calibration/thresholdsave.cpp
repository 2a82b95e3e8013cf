// SPDX-License-Identifier: GPL-3.0-or-later
#include "thresholdsave.h"

#include "views/commandstates.h"
#include "views/sensor.h"

#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/popups.h"
#include "ui/forms.h"

namespace {
// Pause before the stored curve is read back, seconds.
constexpr double kBeforeReadBack = 0.1;

void saveThreshold() {
    showVideoGraph();
    if (!ConfirmPopup(QStringLiteral("ATTENTION!"),
                      QStringLiteral("Laser-Light measureing section must be uncovered!")))
        return;
    // The view shows the new curve at once, and keeps it if the sensor
    // never answers.
    sensor().video.thdArrayEE = sensor().video.thdArrayDYN;
    const auto percentage = uint16_t(forms().para2.SLIDEVideoThreshold->value());
    const uint16_t target = thresholdSource();
    sensor().parameter.para1[VideoThdAuto] = percentage;
    sensor().thresholdSource = target; // the curve read back comes from there
    const ActivityScope saving(sensor(), Activity::ThresholdSave);
    ActivateAutoThdSave(percentage, target);
    ProcessSystemEvents();
    sensor().clock().pause(kBeforeReadBack);
    sensor().readStoredThreshold();
}
} // namespace

int ActivateAutoThdSave(uint16_t percentage, uint16_t target) {
    std::array<uint16_t, 16> words{};
    words[0] = target;
    Session& session = sensor();
    const Expected answer = Expected::quietly(RX_ANSWER);
    const int kind =
        session.exchange({CmdSaveThreshold, percentage, &words}, answer, [&session](int) {
            session.showStatus(QStringLiteral("Reset Max/Min values..."));
        });
    // The same text for both targets.
    session.showStatus(kind == RX_ANSWER ? QStringLiteral("Auto video-threshold saved in EEPROM!")
                                         : QStringLiteral("Timeout-RS-232..."));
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
