// SPDX-License-Identifier: GPL-3.0-or-later
// Control states derived from the loaded values, and the displays that the
// start-up prepares.
#include "platform/appdir.h"
#include "shell.h"

#include "core/sensortype.h"
#include "views/commandstates.h"
#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/panels.h"
#include "ui/ids.h"

#include <QComboBox>
#include <QDate>

namespace {
void dimToleranceFields() {
    const int mode = GetCtrlInt(pPara1, PARA1::DROPhardware);
    const bool dim = !(mode == 0 || mode == 2); // for 1 and 3 the sensor sets the tolerance
    SetCtrlDimmed(pPara1, PARA1::NEDITToleranceUP, dim);
    SetCtrlDimmed(pPara1, PARA1::NEDITTolerance, dim);
}

void showAnalogGroup() {
    const bool shown = GetCtrlInt(pPara1, PARA1::DROPanaMode) != 0;
    for (const char* name :
         {PA::ButtonReset, PA::OUTVALUE, PA::MAXVALUE, PA::MINVALUE, PA::ANAGROUP})
        SetCtrlVisible(pPA, name, shown);
}

// In AUTO mode the automatic curve starts from the one stored in the sensor.
void loadStoredThreshold() {
    sensor().thresholdSource = uint16_t(GetCtrlInt(pPara2, PARA2::THDSOURCE) + 1);
    sensor().readStoredThreshold();
    sensor().video.thdArrayDYN = sensor().video.thdArrayEE;
    sensor().showStatus(sensor().identity);
}

void dimThresholdControls() {
    const bool fixed = GetCtrlInt(pPara2, PARA2::DROPvthdmode) == 0;
    dimSaveThreshold();
    // Only an accepted sensor has a curve to read; otherwise the port's or
    // the link's error stays in the status line.
    if (!fixed && sensor().accepted) loadStoredThreshold();
    if (sensor().geometry.ccdtype <= kLargeSensorTypes) return;
    // Sensors with a CCD calibration mode lock the threshold while it is on.
    const bool calibrating = GetCtrlInt(pCalib, CALIB::BINSWopmode) == 1;
    SetCtrlDimmed(pPara2, PARA2::DROP_FilterType, calibrating);
    SetCtrlDimmed(pPara2, PARA2::DROPvthdmode, calibrating);
}

void showToleranceMillimetres() {
    SetCtrlVal(pPA, PA::TOLHIGH, pixelsToMillimetres(sensor().parameter.para0[UpperTolerance], sensor().parameter));
    SetCtrlVal(pPA, PA::TOLLOW, pixelsToMillimetres(sensor().parameter.para0[LowerTolerance], sensor().parameter));
}

void prepareHelpBoxes() {
    for (const char* box : {PA::HelpText1, PA::HelpText2}) {
        Ctrl(pPA, box)->move(10, 110);
        SetCtrlVisible(pPA, box, false);
    }
    SetCtrlVisible(pConn, CONN::HelpText3, false);
    SetCtrlVal(pPA, PA::HelpText1, QStringLiteral("HELPTEXT1"));
    SetCtrlVal(pPA, PA::HelpText2, QStringLiteral("HELPTEXT2"));
    SetCtrlVal(pConn, CONN::HelpText3, QStringLiteral("HELPTEXT3"));
}

void prepareAddressCombo() {
    QWidget* combo = Ctrl(pConn, CONN::EDITIpAdress);
    combo->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid #E0E0E0; }"));
    combo->hide();
}
} // namespace

void InitGUI() {
    dimToleranceFields();
    showAnalogGroup();
    dimThresholdControls();
    SetCtrlDimmed(pRec, REC::NUMinctime, GetCtrlInt(pRec, REC::DROPrs232mode) != 0);
    showToleranceMillimetres();
    prepareHelpBoxes();
    prepareAddressCombo();
}

void showRecorderDefaults() {
    SetCtrlVal(pRec, REC::RECFILE, paths.rec_fname);
    SetCtrlVal(pRec, REC::RECDATE, QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
}

void prepareVideoBarGraph() {
    auto* bar = static_cast<GraphCtrl*>(Ctrl(pPA, PA::BARGRAPH));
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
