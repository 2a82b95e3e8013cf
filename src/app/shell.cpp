// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include "app/connhint.h"
#include "calibration/calstate.h"
#include "commands.h"
#include "params/panelstate.h"
#include "params/settings.h"
#include "plantoutput.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/renewable.h"
#include "platform/serial.h"
#include "recorder/recorder.h"
#include "signals.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/ratedisplay.h"
#include "views/sensor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace {
// At the close, the plant output's queue is sent for at most this long; what
// is left waits on disk for the next start.
constexpr double kPlantDrainTime = 2.0;

// Routes the main panel's close event to its callback, which decides.
class CloseFilter : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Close) return false;
        e->ignore();
        CC_PANEL(static_cast<QWidget*>(watched), EVENT_CLOSE);
        return true;
    }
};

// The program's directory, the settings file and the default record file.
void locateProgramFiles() {
    ProgramPaths& paths = renewProgramPaths();
    paths.dir_name = paths.proj_dir = GetProjectDir();
    paths.appini_pathname = MakePathname(paths.dir_name, QStringLiteral("VA-Zaror.ini"));
    paths.rec_fname = MakePathname(paths.dir_name, QStringLiteral("RECORD.DAT"));
}

void runEventLoop() {
    if (!shell().closing) QApplication::exec();
}
} // namespace

int WinMain() {
    if (!LoadPanels()) return -1;
    CloseFilter closeFilter;
    forms().mainPanel->installEventFilter(&closeFilter);
    closeOnTerminationSignals(forms().mainPanel);

    InitVars();
    const int opened =
        sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate);
    if (opened == 0) sensor().InitRS232DataExchange();
    showStartupHint(sensor().connection.rs232port, sensor().connection.rs232baudrate, opened);
    InitGUI();
    startPlantOutput();
    if (!shell().closing) showPanels();
    runEventLoop();

    endPlantOutput(kPlantDrainTime);
    CloseCom(sensor().connection.rs232port);
    DiscardPanels();
    return 0;
}

int CC_PANEL(QWidget*, int event) {
    if (event != EVENT_CLOSE || shell().closing) return 0;
    shell().closing = true;
    WriteAppVarToIniFile(sensor().parameter, programPaths().appini_pathname);
    sensor().requestStop(); // a running transfer ends at its next check
    sensor().setActivity(Activity::Closing);
    // A plain delay, no pause in the event loop: while the console closes, no
    // other callback may run and start an exchange on the port about to close.
    Delay(0.2);
    CloseCom(sensor().connection.rs232port);
    QCoreApplication::exit(0);
    return 0;
}

ShellState& shell() {
    return currentObject<ShellState>();
}

ShellState& renewShell() {
    return renewObject<ShellState>();
}

void resetConsoleState() {
    renewPlantOutput(); // it observes the session about to be renewed
    renewSensor();
    if (panelsLoaded()) connectSensorViews();
    renewDisplays();
    resetRateDisplay(); // its display goes with the rate it showed
    renewParameterPanels();
    renewRecorder();
    renewCalibration();
    renewShell();
}

void InitVars() {
    resetConsoleState();
    locateProgramFiles();
    ShowLogo();
    ReadAppVarFromIniFile(sensor().parameter, programPaths().appini_pathname);
    // The threshold lines follow the Video-Thd-Fix the settings hold.
    sensor().resetVideoArrays(sensor().parameter.para1[VideoThdFix]);
    showRecorderDefaults();
    prepareVideoBarGraph();
}
