// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's settings: the record file, the RS-232 mode, the
// sample count and the time increment with the expected recording time; the
// Stop button; and the status box's end states.
#include "gaugestudyview.h"
#include "recorder.h"
#include "recording.h"
#include "statsview.h"

#include "core/recordfile.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/popups.h"
#include "platform/renewable.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPalette>
#include <QWidget>

RecorderState& recorder() {
    return currentObject<RecorderState>();
}

RecorderState& renewRecorder() {
    return renewObject<RecorderState>();
}

namespace {
// The expected recording time follows the fields only below these values.
constexpr int kMaxSamplesTimed = 32000;
constexpr double kMaxIncrementTimed = 3600.0;
// An increment of this value opens the X-FLASH service controls of the
// calibration panel.
constexpr double kXFlashServiceValue = 8527.0;
const QString kRecordExtension = QStringLiteral(".dat");

const QColor kCompletedBack{0xE0E0E0};
const QColor kCompletedText{0x0000FF};
const QColor kErrorBack{0xFF0000};

// Spin boxes and rings report an accepted value as a commit.
bool edited(int event) {
    return event == EVENT_VAL_CHANGED || event == EVENT_COMMIT;
}

void showExpectedTime() {
    showRecTime(expectedRecSeconds(uint16_t(forms().recorder.NUMsample->value()),
                                   forms().recorder.NUMinctime->value()));
}

// The dialog is restricted to record files: a name typed without the
// extension gets it.
QString withRecordExtension(const QString& path) {
    if (path.endsWith(kRecordExtension, Qt::CaseInsensitive)) return path;
    return path + kRecordExtension;
}

void showFailure(const QString& box, const QString& line) {
    colourRecStatus(kErrorBack, kRecordingText, true);
    setValue(forms().recorder.RECSTATUS, box);
    sensor().showStatus(line);
}
} // namespace

void showRecTime(uint64_t seconds) {
    const RecTime t = CalcRecTime(seconds);
    setValue(forms().recorder.RECDAYS, int(uint16_t(t.days)));
    setValue(forms().recorder.RECHOURS, int(t.hours));
    setValue(forms().recorder.RECMINUTES, int(t.minutes));
    setValue(forms().recorder.RECSECONDS, int(t.seconds));
}

void dimCompetingCommands(bool dimmed) {
    sensor().setActivity(dimmed ? Activity::Recording : Activity::Idle);
}

void colourRecStatus(const QColor& back, const QColor& text, bool bold) {
    QWidget* box = forms().recorder.RECSTATUS;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, text);
    box->setPalette(palette);
    QFont font = box->font();
    font.setBold(bold);
    box->setFont(font);
}

void showRecordingEnd(RecEnd end, const QString& fileError) {
    switch (end) {
    case RecEnd::Completed:
        colourRecStatus(kCompletedBack, kCompletedText, false);
        setValue(forms().recorder.RECSTATUS, QStringLiteral("DATA-RECORDER COMPLETED!"));
        sensor().showStatus(QStringLiteral("Data-Recorder completed successfully!"));
        break;
    case RecEnd::Timeout:
        showFailure(QStringLiteral("DATA-REC. ERROR - TIMEOUT!"),
                    QStringLiteral("Data-Recorder error - rs232 timeout!"));
        break;
    case RecEnd::FileError:
        showFailure(QStringLiteral("DATA-REC. ERROR - RECORD FILE!"),
                    QStringLiteral("Data-Recorder error - record file: ") + fileError);
        break;
    case RecEnd::Refused: // the status line says which transfer holds the line
        colourRecStatus(kErrorBack, kRecordingText, true);
        setValue(forms().recorder.RECSTATUS, QStringLiteral("DATA-REC. REFUSED - LINE BUSY!"));
        break;
    default:
        showFailure(QStringLiteral("DATA-RECORDER STOPPED!"),
                    QStringLiteral("Data-Recorder stopped!"));
        break;
    }
}

int CC_PICBTNrecfile(QWidget*, int event) {
    if (event != EVENT_COMMIT) return 0;
    QString chosen;
    if (FileSelectPopup(programPaths().proj_dir, QStringLiteral("RECORD.DAT"),
                        QStringLiteral("*.dat"), QStringLiteral("ORVAN-Series Recorder-File:"),
                        VAL_SAVE_BUTTON, &chosen) == 0)
        return 0;
    chosen = withRecordExtension(chosen);
    // Declining to overwrite keeps the record file that was chosen before.
    if (QFileInfo::exists(chosen)) {
        if (!ConfirmPopup(QStringLiteral("ATTENTION!"),
                          QStringLiteral("Output-File already exist! - Overwrite ?")))
            return 0;
        QFile::remove(chosen);
    }
    programPaths().rec_fname = chosen;
    setValue(forms().recorder.RECFILE, chosen);
    return 0;
}

int CC_DROPrs232mode(QWidget*, int event) {
    if (!edited(event)) return 0;
    const int mode = forms().recorder.DROPrs232mode->currentIndex();
    forms().recorder.NUMinctime->setEnabled(mode == RecPolled);
    // The external trigger comes in through the sensor's trigger input.
    if (mode == RecExtTrigger) setValue(forms().para2.DROP_TrigMode, 1);
    if (mode == RecSensorEdges) setValue(forms().para2.DROP_TrigMode, 0);
    return 0;
}

int CC_NUMsample(QWidget*, int event) {
    if (edited(event) && forms().recorder.NUMsample->value() < kMaxSamplesTimed) showExpectedTime();
    return 0;
}

int CC_NUMinctime(QWidget*, int event) {
    if (!edited(event)) return 0;
    const double increment = forms().recorder.NUMinctime->value();
    if (increment < kMaxIncrementTimed) showExpectedTime();
    if (increment == kXFlashServiceValue) {
        forms().calib.WriteXFLASH->setVisible(true);
        sensor().refreshCommandStates(); // enabled once no other activity holds the line
        forms().calib.SLOPE->setEnabled(true);
    }
    return 0;
}

int CC_PICBTNStopRecord(QWidget*, int event) {
    if (event == EVENT_LEFT_CLICK) {
        sensor().requestStop();
        sensor().WriteDummyFrame();
    } else if (event == EVENT_COMMIT) {
        sensor().requestStop();
        // A recording still under way enables them once it has ended.
        sensor().refreshCommandStates();
    }
    return 0;
}

int CC_BTNStatistics(QWidget*, int event) {
    if (event == EVENT_COMMIT) openStatsView();
    return 0;
}

int CC_BTNGaugeStudy(QWidget*, int event) {
    if (event == EVENT_COMMIT) openGaugeStudy();
    return 0;
}

void installRecorderCallbacks() {
    const struct {
        QWidget* control;
        CtrlCallback callback;
    } callbacks[] = {
        {forms().recorder.PICBTNrecfile, CC_PICBTNrecfile},
        {forms().recorder.DROPrs232mode, CC_DROPrs232mode},
        {forms().recorder.NUMsample, CC_NUMsample},
        {forms().recorder.NUMinctime, CC_NUMinctime},
        {forms().recorder.CBTNStartRecord, CC_CBTNStartRecord},
        {forms().recorder.PICBTNStopRecord, CC_PICBTNStopRecord},
        {forms().recorder.BTNStatistics, CC_BTNStatistics},
        {forms().recorder.BTNGaugeStudy, CC_BTNGaugeStudy},
    };
    for (const auto& c : callbacks)
        InstallCtrlCallback(c.control, c.callback);
    showRecorderStatistics();
}
