// SPDX-License-Identifier: GPL-3.0-or-later
#include "targets.h"

#include "link/parameterfile.h"
#include "params/panelstate.h"
#include "params/panelvalues.h"
#include "params/parafile.h"
#include "platform/appdir.h"
#include "platform/arrayfile.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

namespace {

// A toggle switched on selects its target; switched off, RAM takes over.
// A click changes the value and commits it; either event selects.
int targetToggle(int event, const QAbstractButton* toggle, int target) {
    if (event != EVENT_VAL_CHANGED && event != EVENT_COMMIT) return 0;
    selectTarget(toggle->isChecked() ? target : RAM);
    return 0;
}

} // namespace

void selectTarget(int chosen) {
    parameterPanels().transferTarget = chosen;
    const Ui::MainPanel& main = forms().main;
    QAbstractButton* const toggles[] = {main.RBTRam, main.RBTEeprom, main.RBTFile};
    for (int t = RAM; t <= DATFILE; ++t)
        setValue(toggles[t - 1], t == chosen);
}

void selectRamTarget() {
    selectTarget(RAM);
}

namespace {
enum class SaveChoice { Cancelled, Refused, Chosen };

// The save dialog of both parameter file kinds, with the question before an
// existing file is replaced.
SaveChoice chooseSavePath(const QString& defaultName, const QString& mask, QString* path) {
    const int found =
        FileSelectPopup(programPaths().proj_dir, defaultName, mask,
                        QStringLiteral("ORVAN-QM-Series Parameter File"), VAL_SAVE_BUTTON, path);
    if (found == 0) return SaveChoice::Cancelled;
    if (found == 1 && !ConfirmPopup(QStringLiteral("ATTENTION!"),
                                    QStringLiteral("Parameter-File already exists - overwrite ?")))
        return SaveChoice::Refused;
    return SaveChoice::Chosen;
}

// SEND with the FILE target; the panels have been read into the block.
void saveParameterFile() {
    const QString failed = QStringLiteral("Parameter saving to file failed!");
    QString path;
    switch (chooseSavePath(QStringLiteral("ORVAN-PARA.ini"), QStringLiteral("*.ini"), &path)) {
    case SaveChoice::Cancelled:
        sensor().showStatus(failed);
        return;
    case SaveChoice::Refused:
        sensor().showStatus(QStringLiteral("Parameter not saved to file!"));
        return;
    case SaveChoice::Chosen:
        break;
    }
    parameterPanels().parameterFile = path;
    // A failed write leaves the old file intact, and must not pass for a save.
    sensor().showStatus(SendParaToFileI(sensor().parameter, path) < 0
                            ? failed
                            : QStringLiteral("Parameter saved to file!"));
}

// GET with the FILE target: false when nothing was read. On success the text
// waits in the session's status until the panel refresh of the following transfer shows it.
bool loadParameterFile() {
    QString path;
    if (FileSelectPopup(programPaths().proj_dir, QStringLiteral("ORVAN-PARA.ini"),
                        QStringLiteral("*.ini"), QString::fromLatin1(kParaFileLoadTitle),
                        VAL_LOAD_BUTTON, &path) != 0) {
        parameterPanels().parameterFile = path;
        // An unreadable file, or one without a single parameter, is no read.
        if (ReadParaFromFileI(sensor().parameter, path, sensor().geometry) > 0) {
            sensor().status = QStringLiteral("Parameter read from file!");
            return true;
        }
    }
    sensor().showStatus(QStringLiteral("Parameter not read from file!"));
    return false;
}

// A pair reports its worst outcome: the time-out of either set. A refusal
// has been shown by the session.
void showPairOutcome(CommandResult result) {
    if (result == CommandResult::NoAnswer) sensor().showStatus(QStringLiteral("Timeout-RS-232..."));
}

void getBothSets() {
    const auto chosen = static_cast<uint16_t>(parameterPanels().transferTarget);
    showPairOutcome(sensor().getBothSets(chosen));
}

void sendBothSets() {
    const auto chosen = static_cast<uint16_t>(parameterPanels().transferTarget);
    showPairOutcome(sensor().sendBothSets(chosen));
}

QString importFailure(int error) {
    switch (error) {
    case ArrayErrTooLarge:
        return QStringLiteral("Import failed - file too large, parameters unchanged!");
    case ArrayErrNotNumber:
        return QStringLiteral("Import failed - file holds a non-number, parameters unchanged!");
    case ArrayErrTooFew:
        return QStringLiteral("Import failed - fewer than 30 numbers, parameters unchanged!");
    case ArrayErrTooMany:
        return QStringLiteral("Import failed - more than 30 numbers, parameters unchanged!");
    case ArrayErrRange:
        return QStringLiteral("Import failed - number too large, parameters unchanged!");
    default:
        return QStringLiteral("Import failed - file unreadable, parameters unchanged!");
    }
}
} // namespace

int CC_RBTRam(QWidget*, int event) {
    return targetToggle(event, forms().main.RBTRam, RAM);
}

int CC_RBTEeprom(QWidget*, int event) {
    return targetToggle(event, forms().main.RBTEeprom, EEPROM);
}

int CC_RBTFile(QWidget*, int event) {
    return targetToggle(event, forms().main.RBTFile, DATFILE);
}

int CC_BTNSend(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().main.BTNSend,
                    QStringLiteral("SEND-BUTTON:\nSend parameter-frame to EEPROM- or\nRAM-memory "
                                   "of the ORVAN-sensor!"),
                    20, -20);
    // Refused for every target, as the button is dimmed then: the panels'
    // values stay out of the parameter block the transfer in progress uses.
    Session& session = sensor();
    if (event != EVENT_COMMIT || session.admit(SensorRequest::Send) == CommandResult::Busy)
        return 0;
    session.showStatus(QStringLiteral("Transmit..."));
    GetPanelValues();
    if (parameterPanels().transferTarget == DATFILE)
        saveParameterFile();
    else
        sendBothSets();
    return 0;
}

int CC_BTNGet(QWidget*, int event) {
    Session& session = sensor();
    switch (event) {
    case EVENT_LEFT_CLICK:
        // A running transfer ends first, unless it refuses the Get.
        if (parameterPanels().transferTarget != DATFILE)
            session.quietLineBeforeGet();
        else if (session.admits(SensorRequest::Get))
            session.requestStop();
        break;
    case EVENT_COMMIT:
        if (session.admit(SensorRequest::Get) == CommandResult::Busy) break;
        if (parameterPanels().transferTarget == DATFILE && !loadParameterFile()) break;
        // From the file, each transfer only refreshes the panels.
        getBothSets();
        break;
    case EVENT_RIGHT_CLICK:
        ContextHelp(forms().main.BTNGet,
                    QStringLiteral("GET-BUTTON:\nGet parameter-frame of ORVAN sensor\nfrom EEPROM- "
                                   "or RAM-memory ..."),
                    20, -40);
        break;
    }
    return 0;
}

int CC_BTNExportCfg(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().main.BTNExportCfg,
                    QStringLiteral("EXPORT-BUTTON:\nSave both parameter-frames as a\ncolumn "
                                   "file (.cfg) of 30 numbers!"),
                    20, -20);
    if (event != EVENT_COMMIT) return 0;
    QString path;
    switch (chooseSavePath(QStringLiteral("ORVANpara.cfg"), QStringLiteral("*.cfg"), &path)) {
    case SaveChoice::Cancelled:
        sensor().showStatus(QStringLiteral("Parameter export cancelled!"));
        return 0;
    case SaveChoice::Refused:
        sensor().showStatus(QStringLiteral("Parameter not exported!"));
        return 0;
    case SaveChoice::Chosen:
        break;
    }
    sensor().showStatus(SendParaToFile(path) < 0
                            ? QStringLiteral("Parameter export failed - file not written!")
                            : QStringLiteral("Parameter exported to .cfg file!"));
    return 0;
}

int CC_BTNImportCfg(QWidget*, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ContextHelp(forms().main.BTNImportCfg,
                    QStringLiteral("IMPORT-BUTTON:\nLoad both parameter-frames from a\ncolumn "
                                   "file (.cfg) into the panels ..."),
                    20, -40);
    if (event != EVENT_COMMIT) return 0;
    const int result = ReadParaFromFile();
    if (result == 0) {
        sensor().showStatus(QStringLiteral("Parameter import cancelled!"));
    } else if (result < 0) {
        sensor().showStatus(importFailure(result));
    } else {
        SetPanelValues(); // the operator sees what was loaded
        sensor().showStatus(QStringLiteral("Parameter imported from .cfg file!"));
    }
    return 0;
}

void installTargetCallbacks() {
    InstallCtrlCallback(forms().main.RBTRam, CC_RBTRam);
    InstallCtrlCallback(forms().main.RBTEeprom, CC_RBTEeprom);
    InstallCtrlCallback(forms().main.RBTFile, CC_RBTFile);
    InstallCtrlCallback(forms().main.BTNSend, CC_BTNSend);
    InstallCtrlCallback(forms().main.BTNGet, CC_BTNGet);
    InstallCtrlCallback(forms().main.BTNExportCfg, CC_BTNExportCfg);
    InstallCtrlCallback(forms().main.BTNImportCfg, CC_BTNImportCfg);
}
