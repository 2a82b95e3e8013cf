// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorcontrols.h"

#include "core/sensortype.h"
#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/modeswitch.h"
#include "platform/panels.h"
#include "ui/ids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStringList>

namespace {

constexpr int kSamples = 256;
constexpr int kTriggerEntry4 = 3;

void setVideoAxes(uint16_t pixels) {
    static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHVideo))
        ->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, pixels);
    static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHData))
        ->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, kSamples);
}

void setDimming(QWidget* panel, const char* name, Dimming dimming) {
    if (dimming != Dimming::Unchanged) SetCtrlDimmed(panel, name, dimming == Dimming::Dimmed);
}

// Distance calibration with the steps locked until the distance toggle
// unlocks them; the reference fields stay visible but take no input.
void showDistanceLayout() {
    static_cast<QAbstractButton*>(Ctrl(pCalib, CALIB::CheckStep1))->setText("DISTANCE-1");
    static_cast<QAbstractButton*>(Ctrl(pCalib, CALIB::CheckStep2))->setText("DISTANCE-2");
    for (const char* name :
         {CALIB::CheckStep1, CALIB::CheckStep2, CALIB::REFVALUE1, CALIB::REFVALUE2})
        SetCtrlDimmed(pCalib, name, true);
    for (const char* name : {CALIB::SLOPELEFT, CALIB::SLOPERIGHT, CALIB::DISTMODE})
        SetCtrlVisible(pCalib, name, true);
    for (const char* name : {CALIB::DIAMMODE1, CALIB::DIAMMODE2})
        SetCtrlVisible(pCalib, name, false);
}

void applyThresholdSource(const SensorTypeRow& row) {
    if (row.thresholdSourceDimming == Dimming::Unchanged) return;
    if (row.thresholdSource != 0) SetCtrlVal(pPara2, PARA2::THDSOURCE, row.thresholdSource - 1);
    setDimming(pPara2, PARA2::THDSOURCE, row.thresholdSourceDimming);
}

void applyRow(const SensorTypeRow& row) {
    QStringList info;
    for (const char* line : row.info)
        info << QString::fromUtf8(line);
    SetCtrlVal(pCalib, CALIB::SENSORINFO, info.join(QLatin1Char('\n')));
    auto* modeSwitch = static_cast<ModeSwitch*>(Ctrl(pCalib, CALIB::BINSWopmode));
    if (row.switchOn)
        modeSwitch->setStateTexts(QString::fromUtf8(row.switchOn),
                                  QString::fromUtf8(row.switchOff));
    setDimming(pCalib, CALIB::BINSWopmode, row.switchDimming);
    if (row.distanceLayout) showDistanceLayout();
    SetCtrlDimmed(pPara1, PARA1::DROPhardware, row.hardwareRingDimmed);
    applyThresholdSource(row);
    if (row.triggerEntry4)
        static_cast<QComboBox*>(Ctrl(pPara2, PARA2::DROP_TrigMode))
            ->setItemText(kTriggerEntry4, QString::fromUtf8(row.triggerEntry4));
}

void setDecimals(const char* name, int decimals) {
    static_cast<QDoubleSpinBox*>(Ctrl(pPA, name))->setDecimals(decimals);
}

void applyTypeRules() {
    const TypeRules rules = typeRules(sensor().geometry.ccdtype, sensor().geometry.adcmax);
    setDecimals(PA::MMVALUE, rules.valueDecimals);
    setDecimals(PA::TOLHIGH, rules.toleranceDecimals);
    setDecimals(PA::TOLLOW, rules.toleranceDecimals);
}

} // namespace

void applySensorType(uint16_t reportedPixels) {
    setVideoAxes(reportedPixels);
    // A listed type code with an unknown hardware code keeps the previous
    // sensor's texts and controls; only the type rules apply.
    if (const SensorTypeRow* row = sensorTypeRow(sensor().geometry.ccdtype, sensor().geometry.hwtype, sensor().geometry.softversion))
        applyRow(*row);
    applyTypeRules();
}
