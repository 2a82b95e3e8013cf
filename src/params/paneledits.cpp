// SPDX-License-Identifier: GPL-3.0-or-later
// The callbacks of the parameter panels' controls and their help texts.
#include "panelvalues.h"

#include "views/commandstates.h"
#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "platform/panels.h"
#include "platform/valueslider.h"
#include "ui/ids.h"
#include "views/videoview.h"

#include <QColor>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int kHelpRise = -10;         // help box top above the control's top
constexpr uint16_t kSplitLimits = 303; // firmware from which the tolerances are separate
const QColor kThresholdGreen(0x008000);

void help(QWidget* panel, const char* name, const char* text, int gap,
          HelpBox box = HelpBox::Main) {
    ContextHelp(panel, name, QString::fromLatin1(text), gap, kHelpRise, true, box);
}

// Controls whose value only travels with the next send: help is all they do.
int helpOnly(int event, QWidget* panel, const char* name, const char* text, int gap,
             HelpBox box = HelpBox::Main) {
    if (event == EVENT_RIGHT_CLICK) help(panel, name, text, gap, box);
    return 0;
}

// Spin boxes report an accepted value as a commit; both kinds mean an edit.
bool edited(int event) {
    return event == EVENT_VAL_CHANGED || event == EVENT_COMMIT;
}

void showMillimetres(const char* display, int pixels) {
    SetCtrlVal(pPA, display, pixelsToMillimetres(pixels, sensor().parameter));
}

// Writes a reduced value back into the field; the field's own minimum (1)
// also catches a teach value that leaves no room at all.
int reduceTo(const char* field, int value) {
    value = std::max(1, value);
    SetCtrlVal(pPara1, field, value);
    return value;
}

bool thresholdAuto() {
    return GetCtrlInt(pPara2, PARA2::DROPvthdmode) != 0;
}

// A threshold change is seen on the video graph, whatever the view was.
void commitThreshold() {
    showVideoGraph();
    const int p = GetCtrlInt(pPara2, PARA2::SLIDEVideoThreshold);
    if (!thresholdAuto()) {
        sensor().video.thdArray.fill(thresholdLevel(sensor().geometry.ADCMAX, p));
        PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArray, sensor().geometry.xArray);
        return;
    }
    for (size_t i = 0; i < sensor().video.adcbuf.size(); ++i)
        sensor().video.thdArrayDYN[i] = thresholdLevel(sensor().video.adcbuf[i], p);
    PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArrayEE, sensor().geometry.xArray);
    static_cast<GraphCtrl*>(Ctrl(pPA, PA::GRAPHVideo))
        ->PlotXY(sensor().geometry.xArray.data(), sensor().video.thdArrayDYN.data(), int(sensor().video.thdArrayDYN.size()),
                 kThresholdGreen);
}

// The profile read of a left click runs event processing; a slider release
// delivered meanwhile must not build the curve from a half-read profile.
bool profileReading = false;
bool commitWaiting = false;

void readFreshProfile() {
    sensor().readVideoBlocks(0);
    sensor().line.stop_flag = STOP_STOPPED; // a running measurement or video loop ends
    ProcessSystemEvents();
    profileReading = false;
    if (std::exchange(commitWaiting, false)) commitThreshold();
}

void showSliderValue(const char* slider, const char* label) {
    static_cast<ValueSlider*>(Ctrl(pPara2, slider))
        ->setValueLabel(static_cast<QLabel*>(Ctrl(pPara2, label)));
}

} // namespace

int CC_DROPevalmode(QWidget*, int event) {
    return helpOnly(event, pPara1, PARA1::DROPevalmode,
                    "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the "
                    "ORVAN-sensor.",
                    20);
}

int CC_DROPpolarity(QWidget*, int event) {
    return helpOnly(event, pPara1, PARA1::DROPpolarity,
                    "POLARITY:\nDrop-down element to change the polarity\n(0V,+24VDC) of the "
                    "digital outputs OUTx,\nof the ORVAN-sensor.",
                    20);
}

int CC_DROPaverage(QWidget*, int event) {
    return helpOnly(event, pPara1, PARA1::DROPaverage,
                    "AVERAGE:\nNumber of CCD-scans which are stored\nin a ring-buffer. On each "
                    "main-loop-cycle\na mean-value is calculated out of the\nthe ring-buffer.\nThe "
                    "switching frequency is not reduced!\nAveraging affects the analog "
                    "output\nvoltage (lowpass-behaviour).",
                    20, HelpBox::Graph);
}

int CC_DROPzoomMode(QWidget*, int event) {
    return helpOnly(event, pPara1, PARA1::DROPzoomMode,
                    "ZOOM-MODE:\nDrop-down element to preset the zoom \nmode of the analog "
                    "output. \n",
                    20);
}

int CC_SLIDEpower(QWidget*, int event) {
    return helpOnly(event, pPara2, PARA2::SLIDEpower,
                    "POWER:\nWith this slider, the power of the light-\nsource at the "
                    "ORVAN-sensor can be set.",
                    160);
}

int CC_DROP_TrigMode(QWidget*, int event) {
    return helpOnly(event, pPara2, PARA2::DROP_TrigMode,
                    "EXT-IN0-TRIG-MODE:\nSelect a trigger-mode at the ORVAN-sensor.\nFor external "
                    "modes use <pin3/green> wire of \n8-pole. female connector.",
                    20);
}

int CC_DROP_FilterType(QWidget*, int event) {
    return helpOnly(event, pPara2, PARA2::DROP_FilterType,
                    "SMOOTH-VIDEO-SIGNAL:\nActivate/Deactivate digital filtering of "
                    "the\nvideo-signal.\nA moving average of n-th order is applied\nto the "
                    "video-data.",
                    20);
}

int CC_DROPhardware(QWidget*, int event) {
    if (event == EVENT_COMMIT) showToleranceDimming(GetCtrlInt(pPara1, PARA1::DROPhardware));
    return helpOnly(event, pPara1, PARA1::DROPhardware,
                    "HARDWARE OPERATION-MODE:\nDrop-down element to enable or disable \nharware "
                    "components e.g. the button or\npotentiometer at the ORVAN-housing.",
                    20);
}

int CC_DROPanaMode(QWidget*, int event) {
    if (event == EVENT_COMMIT) showAnalogGroup(GetCtrlInt(pPara1, PARA1::DROPanaMode));
    return helpOnly(event, pPara1, PARA1::DROPanaMode,
                    "ANALOG-OUT:\nDrop-down element to preset the mode\nof the analog output. The "
                    "analog-output\nis connected to /pin8/red/8-pole socket.",
                    20);
}

// The upper limit, teach value + n, stays on the CCD line.
int CC_NEDITToleranceUP(QWidget*, int event) {
    if (edited(event)) {
        int n = GetCtrlInt(pPara1, PARA1::NEDITToleranceUP);
        const int teach = sensor().parameter.para0[TeachValue];
        if (teach + n > sensor().geometry.ccdvirtpixel)
            n = reduceTo(PARA1::NEDITToleranceUP, sensor().geometry.ccdvirtpixel - teach - 1);
        showMillimetres(PA::TOLHIGH, n);
    }
    return helpOnly(event, pPara1, PARA1::NEDITToleranceUP,
                    "TOLERANCE-HIGH:\nNumerical input field to preset the upper\ntolerance limit "
                    "in [pixel] at the hardware.",
                    20);
}

// The lower limit, teach value - n, stays at pixel 1 or above. Before the
// tolerances were separate, this field set both limits.
int CC_NEDITTolerance(QWidget*, int event) {
    const bool bothLimits = sensor().geometry.softversion < kSplitLimits;
    if (edited(event)) {
        int n = GetCtrlInt(pPara1, PARA1::NEDITTolerance);
        const int teach = sensor().parameter.para0[TeachValue];
        if (n > teach) n = reduceTo(PARA1::NEDITTolerance, teach - 1);
        showMillimetres(PA::TOLLOW, n);
        if (bothLimits) showMillimetres(PA::TOLHIGH, n);
    }
    return helpOnly(event, pPara1, PARA1::NEDITTolerance,
                    bothLimits ? "TOLERANCE-VALUE:\nNumerical input field to preset the "
                                 "lower\nand upper tolerance limit in [pixel] \nat the hardware."
                               : "TOLERANCE-LOW:\nNumerical input field to preset the "
                                 "lower\ntolerance limit in [pixel] at the hardware.",
                    20);
}

int CC_DROPvthdmode(QWidget*, int event) {
    if (event == EVENT_COMMIT) {
        const bool raw = GetCtrlInt(pPA, PA::TOGGButtonRaw) != 0;
        showThresholdMode(thresholdAuto(), raw ? sensor().video.thdArrayDYN : sensor().video.thdArrayEE);
    }
    return helpOnly(event, pPara2, PARA2::DROPvthdmode,
                    "VIDEO-THD-MODE:\nFIXED: Horizontal video-threshold is used. \nAUTO:  "
                    "Video-threshold is calculated from\nthe intensity profile.",
                    20);
}

// In AUTO mode a click on the slider first fetches the profile that the
// automatic curve of the following commit is built from.
int CC_SLIDEVideoThreshold(QWidget* control, int event) {
    switch (event) {
    case EVENT_LEFT_CLICK:
        // The read waits on the line: let the slider take its press first, so
        // that a release during the read finds it pressed.
        // A commit that comes before the read has started waits for it too.
        if (thresholdAuto() && !profileReading) {
            profileReading = true;
            QTimer::singleShot(0, control, readFreshProfile);
        }
        break;
    case EVENT_COMMIT:
        if (profileReading)
            commitWaiting = true;
        else
            commitThreshold();
        break;
    }
    return helpOnly(event, pPara2, PARA2::SLIDEVideoThreshold,
                    "V-THD:\nWith this slider, the video-threshold for\nthe calculation of the "
                    "edges can be set.\nIt is displayed by the green horiz. line!",
                    35);
}

int CC_BINSWopmode(QWidget*, int event) {
    if (event == EVENT_COMMIT && sensor().geometry.softversion == kDistanceFirmware) {
        if (GetCtrlInt(pCalib, CALIB::BINSWopmode))
            showCalibDistanceLayout(GetCtrlInt(pCalib, CALIB::TOGBTN_DivCorrection) != 0);
        else
            showCalibDiameterLayout(false);
    }
    return helpOnly(event, pCalib, CALIB::BINSWopmode,
                    "CCD-CALIBRATION-MODE:\nWith this binary-switch the operation mode "
                    "for\nthe ccd-calibration is set.",
                    140);
}

void installParameterPanelCallbacks() {
    const struct {
        QWidget* panel;
        const char* name;
        CtrlCallback callback;
    } callbacks[] = {
        {pPara1, PARA1::DROPevalmode, CC_DROPevalmode},
        {pPara1, PARA1::NEDITTolerance, CC_NEDITTolerance},
        {pPara1, PARA1::NEDITToleranceUP, CC_NEDITToleranceUP},
        {pPara1, PARA1::DROPhardware, CC_DROPhardware},
        {pPara1, PARA1::DROPpolarity, CC_DROPpolarity},
        {pPara1, PARA1::DROPzoomMode, CC_DROPzoomMode},
        {pPara1, PARA1::DROPaverage, CC_DROPaverage},
        {pPara1, PARA1::DROPanaMode, CC_DROPanaMode},
        {pPara2, PARA2::SLIDEpower, CC_SLIDEpower},
        {pPara2, PARA2::SLIDEVideoThreshold, CC_SLIDEVideoThreshold},
        {pPara2, PARA2::DROPvthdmode, CC_DROPvthdmode},
        {pPara2, PARA2::DROP_TrigMode, CC_DROP_TrigMode},
        {pPara2, PARA2::DROP_FilterType, CC_DROP_FilterType},
        {pCalib, CALIB::BINSWopmode, CC_BINSWopmode},
    };
    for (const auto& c : callbacks)
        InstallCtrlCallback(Ctrl(c.panel, c.name), c.callback);
    showSliderValue(PARA2::SLIDEpower, PARA2::POWERVALUE);
    showSliderValue(PARA2::SLIDEVideoThreshold, PARA2::THRESHOLDVALUE);
}
