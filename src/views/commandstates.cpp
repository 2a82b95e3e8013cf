// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandstates.h"

#include "sensor.h"

#include "core/sensortype.h"
#include "ui/forms.h"

// Sets which commands can be pressed and which graph is visible. showCommandStates() derives the
// buttons from the session's activity and the sensor's acceptance, and leaves the threshold button
// to dimSaveThreshold(). dimSensorCommands() sets its group directly, so a later
// showCommandStates() overrides it.
void dimSensorCommands(bool dimmed) {
    const Ui::MainPanel& main = forms().main;
    for (QPushButton* button :
         {main.BTNSend, main.BTNGet, main.BTNVideo, main.BTNRun, main.ButtonReset})
        button->setEnabled(!dimmed);
    forms().para2.ButtonTeach->setEnabled(!dimmed);
}

void dimSaveThreshold() {
    const Ui::Para2Panel& para2 = forms().para2;
    const bool fixed = para2.DROPvthdmode->currentIndex() == 0;
    // The lock needs both conditions: a smaller sensor type ignores the calibration switch.
    const bool locked =
        sensor().geometry.ccdtype > kLargeSensorTypes && forms().calib.BINSWopmode->isChecked();
    const bool busy = sensor().activity() != Activity::Idle;
    para2.CBTNSaveThreshold->setEnabled(!(fixed || locked || busy));
}

void showCommandStates() {
    // Must come before the first forms(), which ends the program when no panels are loaded.
    if (!panelsLoaded()) return;
    const Activity running = sensor().activity();
    const bool idle = running == Activity::Idle;
    const bool accepted = sensor().accepted;
    const Ui::MainPanel& main = forms().main;
    for (QPushButton* button : {main.BTNRun, main.BTNVideo, main.BTNGet})
        button->setEnabled(idle && accepted);
    // A running RUN mode still allows Send, Reset and Teach; other activities block them.
    const bool betweenRequests = accepted && (idle || running == Activity::Run);
    for (QPushButton* button : {main.BTNSend, main.ButtonReset})
        button->setEnabled(betweenRequests);
    forms().para2.ButtonTeach->setEnabled(betweenRequests);
    dimSaveThreshold();
    forms().recorder.CBTNStartRecord->setEnabled(idle);
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
    // its panel is closed.
    forms().calib.WriteXFLASH->setEnabled(idle && !forms().calib.WriteXFLASH->isHidden());
    const bool calibration = idle || running == Activity::Run;
    forms().calib.GRPCALIB->setEnabled(calibration);
    forms().calib.GRPFIT->setEnabled(calibration);
}

void showGraphsFor(bool run) {
    const Ui::MainPanel& main = forms().main;
    main.GRAPHVideo->setVisible(!run);
    main.GRAPHData->setVisible(false);
    main.TOGGButtonRaw->setVisible(!run);
    main.GRAPHRaw->setVisible(run);
    main.TOGGButtonZoom->setVisible(run);
}

void showVideoGraph() {
    const Ui::MainPanel& main = forms().main;
    main.GRAPHVideo->setVisible(true);
    main.GRAPHData->setVisible(false);
    main.GRAPHRaw->setVisible(false);
}
