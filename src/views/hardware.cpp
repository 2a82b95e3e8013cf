// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/hardware.h"

#include "core/codec.h"
#include "link/connection.h"
#include "link/frames.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/panels.h"
#include "sensortype.h"
#include "ui/ids.h"
#include "views/geometry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStringList>

namespace {

constexpr uint16_t kHardwareCommand = 10;
constexpr int kSamples = 256;
constexpr int kTriggerEntry4 = 3;

// The eleven words at bytes 4 to 25 of the reply, in reply order.
void takeHardwareDescription(const uint8_t* frame) {
    uint16_t* const fields[] = {&geo.ccdtype, &geo.ccdmaxpixel,  &geo.ccdresolution,
                                &geo.pcbtype, &geo.ccdvirtpixel, &geo.ccdsubpixel,
                                &geo.ccdpixB, &geo.ccdpixE,      &geo.softversion,
                                &geo.hwtype,  &geo.adcmax};
    int offset = 4;
    for (uint16_t* field : fields) {
        *field = wordAt(frame, offset);
        offset += 2;
    }
}

void setVideoAxes() {
    static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHVideo))
        ->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, geo.ccdvirtpixel);
    static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHData))
        ->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, kSamples);
}

// An unknown pixel count is drawn as a line of 1024 pixels; the video graph's
// axis keeps the reported count until the video view sets it again.
void setSamplePositions() {
    int step = positionStep(geo.ccdvirtpixel);
    if (step == 0) {
        step = kFallbackStep;
        geo.ccdvirtpixel = kFallbackPixels;
    }
    for (int i = 0; i < kSamples; ++i)
        geo.xArray[i] = double(i) * step;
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
    geo.pixB = 1;
    geo.pixE = geo.ccdvirtpixel;
    geo.HWTYPE = row.HWTYPE;
}

void setDecimals(const char* name, int decimals) {
    static_cast<QDoubleSpinBox*>(Ctrl(pPA, name))->setDecimals(decimals);
}

void applyTypeRules() {
    const TypeRules rules = typeRules(geo.ccdtype, geo.adcmax);
    setDecimals(PA::MMVALUE, rules.valueDecimals);
    setDecimals(PA::TOLHIGH, rules.toleranceDecimals);
    setDecimals(PA::TOLLOW, rules.toleranceDecimals);
    geo.ADCMAX = rules.ADCMAX;
}

} // namespace

int GetHARDWAREInfo() {
    writeRequest(conn.rs232port, kHardwareCommand, 0);
    // A failed write is not reported separately: the wait runs into the time-out.
    if (WaitRxFull() != RX_ANSWER) return 0;
    const uint8_t* frame = lnk.szReadBuf.data();
    // The fields are stored before the echo is checked: a reply with another
    // echo fails the identification but leaves them as received.
    takeHardwareDescription(frame);
    if (wordAt(frame, 2) != kHardwareCommand) return 0;
    setVideoAxes();
    setSamplePositions();
    // A listed type code with an unknown hardware code keeps the previous
    // sensor's texts, controls and window; only the type rules apply.
    if (const SensorTypeRow* row = sensorTypeRow(geo.ccdtype, geo.hwtype, geo.softversion))
        applyRow(*row);
    applyTypeRules();
    return 1;
}

ModeSwitch::ModeSwitch(QWidget* parent) : QCheckBox(parent) {
    showState();
}

void ModeSwitch::setStateTexts(const QString& on, const QString& off) {
    m_on = on;
    m_off = off;
    showState();
}

void ModeSwitch::checkStateSet() {
    QCheckBox::checkStateSet();
    showState();
}

void ModeSwitch::nextCheckState() {
    QCheckBox::nextCheckState();
    showState();
}

void ModeSwitch::showState() {
    setText(isChecked() ? m_on : m_off);
    setAccessibleDescription(tr("%1 when on, %2 when off").arg(m_on, m_off));
}
