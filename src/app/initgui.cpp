// SPDX-License-Identifier: GPL-3.0-or-later
// Control states derived from the loaded values, and the displays that the
// start-up prepares.
#include "platform/appdir.h"
#include "shell.h"

#include "core/sensortype.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QComboBox>
#include <QDate>

namespace {
void dimToleranceFields() {
    const int mode = forms().para1.DROPhardware->currentIndex();
    const bool dim = !(mode == 0 || mode == 2); // for 1 and 3 the sensor sets the tolerance
    forms().para1.NEDITToleranceUP->setEnabled(!dim);
    forms().para1.NEDITTolerance->setEnabled(!dim);
}

void showAnalogGroup() {
    const bool shown = forms().para1.DROPanaMode->currentIndex() != 0;
    const Ui::MainPanel& main = forms().main;
    for (QWidget* control : std::initializer_list<QWidget*>{
             main.ButtonReset, main.OUTVALUE, main.MAXVALUE, main.MINVALUE, main.ANAGROUP})
        control->setVisible(shown);
}

// In AUTO mode the automatic curve starts from the one stored in the sensor.
void loadStoredThreshold() {
    sensor().thresholdSource = thresholdSource();
    sensor().readStoredThreshold();
    sensor().video.thdArrayDYN = sensor().video.thdArrayEE;
    sensor().showStatus(sensor().identity);
}

void dimThresholdControls() {
    const bool fixed = forms().para2.DROPvthdmode->currentIndex() == 0;
    dimSaveThreshold();
    // Only an accepted sensor has a curve to read; otherwise the port's or
    // the link's error stays in the status line.
    if (!fixed && sensor().accepted) loadStoredThreshold();
    if (sensor().geometry.ccdtype <= kLargeSensorTypes) return;
    // Sensors with a CCD calibration mode lock the threshold while it is on.
    const bool calibrating = forms().calib.BINSWopmode->isChecked();
    forms().para2.DROP_FilterType->setEnabled(!calibrating);
    forms().para2.DROPvthdmode->setEnabled(!calibrating);
}

void showToleranceMillimetres() {
    setValue(forms().main.TOLHIGH,
             pixelsToMillimetres(sensor().parameter.para0[UpperTolerance], sensor().parameter));
    setValue(forms().main.TOLLOW,
             pixelsToMillimetres(sensor().parameter.para0[LowerTolerance], sensor().parameter));
}

void prepareHelpBoxes() {
    for (QPlainTextEdit* box : {forms().main.HelpText1, forms().main.HelpText2}) {
        box->move(10, 110);
        box->setVisible(false);
    }
    forms().connection.HelpText3->setVisible(false);
    setValue(forms().main.HelpText1, QStringLiteral("HELPTEXT1"));
    setValue(forms().main.HelpText2, QStringLiteral("HELPTEXT2"));
    setValue(forms().connection.HelpText3, QStringLiteral("HELPTEXT3"));
}

void prepareAddressCombo() {
    QWidget* combo = forms().connection.EDITIpAdress;
    combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid #E0E0E0; }"));
    combo->hide();
}
} // namespace

void InitGUI() {
    dimToleranceFields();
    showAnalogGroup();
    dimThresholdControls();
    forms().recorder.NUMinctime->setEnabled(!(forms().recorder.DROPrs232mode->currentIndex() != 0));
    showToleranceMillimetres();
    prepareHelpBoxes();
    prepareAddressCombo();
}

void showRecorderDefaults() {
    setValue(forms().recorder.RECFILE, programPaths().rec_fname);
    setValue(forms().recorder.RECDATE, QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
}

void prepareVideoBarGraph() {
    auto* bar = forms().main.BARGRAPH;
    const auto& p0 = sensor().parameter.para0;
    // Shadow, windows and cursors stand in fixed bands of 0 ... 1.
    bar->SetAxisScalingMode(VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 1.0);
    bar->DeleteGraphPlot(-1);
    bar->SetGraphCursor(1, p0[TeachValue], 1.0);
    bar->SetGraphCursor(2, p0[EvalBegin], 1.0);
    bar->SetGraphCursor(3, p0[EvalEnd], 1.0);
    const QColor green(0x00FF00);
    bar->PlotRectangle(p0[TeachValue] - p0[LowerTolerance], 0.0,
                       p0[TeachValue] + p0[UpperTolerance], 0.25, green, green);
}
