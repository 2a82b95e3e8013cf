// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorcontrols.h"

#include "core/sensortype.h"
#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/modeswitch.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStringList>

namespace {

// Adapts the panels' controls to the connected sensor's type. applySensorType() sets the graph
// axes, looks up a table row by type, hardware and firmware codes, applies it if one is found, and
// finishes with the type rules. The codes come from the session's geometry, which must therefore
// hold the new sensor's description before the call. Controls are written directly and nothing is
// returned.
constexpr int kSamples = 256;
// Item indexes start at 0, so 3 is the fourth entry of the trigger mode list.
constexpr int kTriggerEntry4 = 3;

void setVideoAxes(uint16_t pixels) {
    forms().main.GRAPHVideo->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, pixels);
    forms().main.GRAPHData->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, kSamples);
}

// Unchanged leaves the control as it was, enabled or not, so the state can carry over from an
// earlier sensor.
void setDimming(QWidget* control, Dimming dimming) {
    if (dimming != Dimming::Unchanged) control->setEnabled(dimming != Dimming::Dimmed);
}

// Distance calibration with the steps locked until the distance toggle
// unlocks them; the reference fields stay visible but take no input.
void showDistanceLayout() {
    const Ui::CalibPanel& calib = forms().calib;
    calib.CheckStep1->setText("DISTANCE-1");
    calib.CheckStep2->setText("DISTANCE-2");
    for (QWidget* control : std::initializer_list<QWidget*>{calib.CheckStep1, calib.CheckStep2,
                                                            calib.REFVALUE1, calib.REFVALUE2})
        control->setEnabled(false);
    for (QWidget* control :
         std::initializer_list<QWidget*>{calib.SLOPELEFT, calib.SLOPERIGHT, calib.DISTMODE})
        control->setVisible(true);
    calib.DIAMMODE1->setVisible(false);
    calib.DIAMMODE2->setVisible(false);
}

// A row with Unchanged dimming returns before its source is looked at, so a source given there has
// no effect. Source 0 keeps the selection shown and applies the dimming alone.
void applyThresholdSource(const SensorTypeRow& row) {
    if (row.thresholdSourceDimming == Dimming::Unchanged) return;
    if (row.thresholdSource != 0) showThresholdSource(row.thresholdSource);
    setDimming(forms().para2.THDSOURCE, row.thresholdSourceDimming);
}

void applyRow(const SensorTypeRow& row) {
    QStringList info;
    for (const char* line : row.info)
        info << QString::fromUtf8(line);
    setValue(forms().calib.SENSORINFO, info.join(QLatin1Char('\n')));
    auto* modeSwitch = forms().calib.BINSWopmode;
    // Null switchOn keeps the present captions; switchOff is read only together with it.
    if (row.switchOn)
        modeSwitch->setStateTexts(QString::fromUtf8(row.switchOn),
                                  QString::fromUtf8(row.switchOff));
    setDimming(forms().calib.BINSWopmode, row.switchDimming);
    if (row.distanceLayout) showDistanceLayout();
    forms().para1.DROPhardware->setEnabled(!row.hardwareRingDimmed);
    applyThresholdSource(row);
    // Renames the entry in place, so the list's selection stays; null keeps the old text.
    if (row.triggerEntry4)
        forms().para2.DROP_TrigMode->setItemText(kTriggerEntry4,
                                                 QString::fromUtf8(row.triggerEntry4));
}

void applyTypeRules() {
    const TypeRules rules = typeRules(sensor().geometry.ccdtype, sensor().geometry.adcmax);
    // A spin box rounds the value it holds to the new decimals: 1.234 becomes 1.23 with two.
    forms().main.MMVALUE->setDecimals(rules.valueDecimals);
    forms().main.TOLHIGH->setDecimals(rules.toleranceDecimals);
    forms().main.TOLLOW->setDecimals(rules.toleranceDecimals);
}

} // namespace

void applySensorType(uint16_t reportedPixels) {
    setVideoAxes(reportedPixels);
    // A listed type code with an unknown hardware code keeps the previous
    // sensor's texts and controls; only the type rules apply.
    if (const SensorTypeRow* row = sensorTypeRow(
            sensor().geometry.ccdtype, sensor().geometry.hwtype, sensor().geometry.softversion))
        applyRow(*row);
    applyTypeRules();
}
