// SPDX-License-Identifier: GPL-3.0-or-later
// The callbacks of the parameter panels' controls and their help texts.
#include "panelvalues.h"

#include "params/panelstate.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "platform/help.h"
#include "platform/valueslider.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QColor>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Answers events on the parameter panels' controls: a right click opens the control's help, and
// some edits or commits also refresh displays, dimming or curves. No callback here sends a
// parameter to the sensor. The threshold slider is the one control that uses the line: in AUTO
// mode a click queues readFreshProfile, and the flags profileReading and commitWaiting in
// parameterPanels() hold a commit back until that read has ended. installParameterPanelCallbacks
// ties the callbacks to their controls, so the forms must exist before it runs.
constexpr int kHelpRise = -10;         // help box top above the control's top
constexpr uint16_t kSplitLimits = 303; // firmware from which the tolerances are separate
const QColor kThresholdGreen(0x008000);

void help(QWidget* control, const char* text, int gap, HelpBox box = HelpBox::Main) {
    ContextHelp(control, QString::fromLatin1(text), gap, kHelpRise, true, box);
}

// Controls whose value only travels with the next send: help is all they do.
int helpOnly(int event, QWidget* control, const char* text, int gap, HelpBox box = HelpBox::Main) {
    if (event == EVENT_RIGHT_CLICK) help(control, text, gap, box);
    return 0;
}

// Spin boxes report an accepted value as a commit; both kinds mean an edit.
bool edited(int event) {
    return event == EVENT_VAL_CHANGED || event == EVENT_COMMIT;
}

void showMillimetres(QDoubleSpinBox* display, int pixels) {
    // The length reflects the parameter block as it stands at this call; a later change of the
    // block does not refresh the display from here.
    setValue(display, pixelsToMillimetres(pixels, sensor().parameter));
}

// Writes a reduced value back into the field; the field's own minimum (1)
// also catches a teach value that leaves no room at all.
int reduceTo(QSpinBox* field, int value) {
    value = std::max(1, value);
    setValue(field, value);
    // The caller goes on with this value instead of the one typed, so that the millimetre display
    // agrees with the corrected field.
    return value;
}

// Index 0 is the fixed threshold and any other index counts as automatic, the same split
// dimSaveThreshold uses.
bool thresholdAuto() {
    return forms().para2.DROPvthdmode->currentIndex() != 0;
}

// A threshold change is seen on the video graph, whatever the view was.
void commitThreshold() {
    showVideoGraph();
    const int p = forms().para2.SLIDEVideoThreshold->value();
    if (!thresholdAuto()) {
        // A fixed threshold is one level for the whole line, worked out from ADCMAX and the slider
        // alone. It does not depend on the profile, which is why a click in this mode starts no
        // read.
        sensor().video.thdArray.fill(thresholdLevel(sensor().geometry.ADCMAX, p));
        PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArray, sensor().geometry.xArray);
        return;
    }
    // Each pixel gets its own level from its profile value and the slider position, so the curve
    // is only as fresh as adcbuf. Both arrays share the index: thdArrayDYN must be at least as
    // long as adcbuf.
    for (size_t i = 0; i < sensor().video.adcbuf.size(); ++i)
        sensor().video.thdArrayDYN[i] = thresholdLevel(sensor().video.adcbuf[i], p);
    // The profile is drawn with the stored curve first and the newly computed curve follows in
    // green, so the user can compare the two. The stored curve itself is not changed by moving the
    // slider.
    PlotVIDEOCurve(sensor().video.adcbuf, sensor().video.thdArrayEE, sensor().geometry.xArray);
    forms().main.GRAPHVideo->PlotXY(sensor().geometry.xArray.data(),
                                    sensor().video.thdArrayDYN.data(),
                                    int(sensor().video.thdArrayDYN.size()), kThresholdGreen);
}

void readFreshProfile() {
    // Source 0 puts the four blocks into adcbuf. The result is not looked at: reading stops at the
    // first failed block, the words from there on keep their earlier values, and a waiting commit
    // is still carried out with what adcbuf then holds.
    sensor().readVideoBlocks(0);
    sensor().requestStop(); // a running measurement or video loop ends
    // Events are handled while profileReading is still set, so a slider release delivered here is
    // noted in commitWaiting and not acted on at once. Clearing the flag before this call would
    // let that commit run ahead of the check below.
    ProcessSystemEvents();
    ParameterPanelState& state = parameterPanels();
    state.profileReading = false;
    // The exchange clears the request as it tests it, so one waiting commit is carried out once
    // and does not run again after the next read. Without a waiting commit the curves stay as
    // drawn until the slider is released.
    if (std::exchange(state.commitWaiting, false)) commitThreshold();
}

} // namespace

int CC_DROPevalmode(QWidget*, int event) {
    return helpOnly(event, forms().para1.DROPevalmode,
                    "EVALUATION-MODE:\nDrop-down element to select an\nevaluation mode at the "
                    "ORVAN-sensor.",
                    20);
}

int CC_DROPpolarity(QWidget*, int event) {
    return helpOnly(event, forms().para1.DROPpolarity,
                    "POLARITY:\nDrop-down element to change the polarity\n(0V,+24VDC) of the "
                    "digital outputs OUTx,\nof the ORVAN-sensor.",
                    20);
}

int CC_DROPaverage(QWidget*, int event) {
    return helpOnly(event, forms().para1.DROPaverage,
                    "AVERAGE:\nNumber of CCD-scans which are stored\nin a ring-buffer. On each "
                    "main-loop-cycle\na mean-value is calculated out of the\nthe ring-buffer.\nThe "
                    "switching frequency is not reduced!\nAveraging affects the analog "
                    "output\nvoltage (lowpass-behaviour).",
                    20, HelpBox::Graph);
}

int CC_DROPzoomMode(QWidget*, int event) {
    return helpOnly(event, forms().para1.DROPzoomMode,
                    "ZOOM-MODE:\nDrop-down element to preset the zoom \nmode of the analog "
                    "output. \n",
                    20);
}

int CC_SLIDEpower(QWidget*, int event) {
    return helpOnly(event, forms().para2.SLIDEpower,
                    "POWER:\nWith this slider, the power of the light-\nsource at the "
                    "ORVAN-sensor can be set.",
                    160);
}

int CC_DROP_TrigMode(QWidget*, int event) {
    return helpOnly(event, forms().para2.DROP_TrigMode,
                    "EXT-IN0-TRIG-MODE:\nSelect a trigger-mode at the ORVAN-sensor.\nFor external "
                    "modes use <pin3/green> wire of \n8-pole. female connector.",
                    20);
}

int CC_DROP_FilterType(QWidget*, int event) {
    return helpOnly(event, forms().para2.DROP_FilterType,
                    "SMOOTH-VIDEO-SIGNAL:\nActivate/Deactivate digital filtering of "
                    "the\nvideo-signal.\nA moving average of n-th order is applied\nto the "
                    "video-data.",
                    20);
}

int CC_DROPhardware(QWidget*, int event) {
    // Only the panel follows the new choice here, at the commit; the choice itself reaches the
    // sensor with a later send.
    if (event == EVENT_COMMIT) showToleranceDimming(forms().para1.DROPhardware->currentIndex());
    return helpOnly(event, forms().para1.DROPhardware,
                    "HARDWARE OPERATION-MODE:\nDrop-down element to enable or disable \nharware "
                    "components e.g. the button or\npotentiometer at the ORVAN-housing.",
                    20);
}

int CC_DROPanaMode(QWidget*, int event) {
    if (event == EVENT_COMMIT) showAnalogGroup(forms().para1.DROPanaMode->currentIndex());
    return helpOnly(event, forms().para1.DROPanaMode,
                    "ANALOG-OUT:\nDrop-down element to preset the mode\nof the analog output. The "
                    "analog-output\nis connected to /pin8/red/8-pole socket.",
                    20);
}

// The upper limit, teach value + n, stays on the CCD line.
int CC_NEDITToleranceUP(QWidget*, int event) {
    if (edited(event)) {
        int n = forms().para1.NEDITToleranceUP->value();
        const int teach = sensor().parameter.para0[TeachValue];
        // With ccdvirtpixel 4000 and a teach value of 3900, an entry of 150 would put the limit at
        // 4050, so the field is set to 4000 - 3900 - 1 = 99 and the limit becomes 3999. An entry
        // of 100 gives exactly 4000 and is left alone.
        if (teach + n > sensor().geometry.ccdvirtpixel)
            n = reduceTo(forms().para1.NEDITToleranceUP,
                         sensor().geometry.ccdvirtpixel - teach - 1);
        showMillimetres(forms().main.TOLHIGH, n);
    }
    return helpOnly(event, forms().para1.NEDITToleranceUP,
                    "TOLERANCE-HIGH:\nNumerical input field to preset the upper\ntolerance limit "
                    "in [pixel] at the hardware.",
                    20);
}

// The lower limit, teach value - n, stays at pixel 1 or above. Before the
// tolerances were separate, this field set both limits.
int CC_NEDITTolerance(QWidget*, int event) {
    // Worked out for every event, not just edits, because the help text below depends on it too.
    // Firmware 302 has one value for both limits, 303 has two.
    const bool bothLimits = sensor().geometry.softversion < kSplitLimits;
    if (edited(event)) {
        int n = forms().para1.NEDITTolerance->value();
        const int teach = sensor().parameter.para0[TeachValue];
        // With a teach value of 50, an entry of 60 is replaced by 49, which puts the lower limit
        // at pixel 1.
        if (n > teach) n = reduceTo(forms().para1.NEDITTolerance, teach - 1);
        showMillimetres(forms().main.TOLLOW, n);
        // On firmware with the single tolerance the upper display has to follow this field as
        // well, or it would go on showing the previous value.
        if (bothLimits) showMillimetres(forms().main.TOLHIGH, n);
    }
    return helpOnly(event, forms().para1.NEDITTolerance,
                    bothLimits ? "TOLERANCE-VALUE:\nNumerical input field to preset the "
                                 "lower\nand upper tolerance limit in [pixel] \nat the hardware."
                               : "TOLERANCE-LOW:\nNumerical input field to preset the "
                                 "lower\ntolerance limit in [pixel] at the hardware.",
                    20);
}

int CC_DROPvthdmode(QWidget*, int event) {
    if (event == EVENT_COMMIT) {
        // The raw toggle on the main panel picks the curve handed over: the computed one when it
        // is pressed, the stored one otherwise. The drop-down already holds the new mode at the
        // commit, so thresholdAuto() answers for the mode just chosen.
        const bool raw = forms().main.TOGGButtonRaw->isChecked();
        showThresholdMode(thresholdAuto(),
                          raw ? sensor().video.thdArrayDYN : sensor().video.thdArrayEE);
    }
    return helpOnly(event, forms().para2.DROPvthdmode,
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
        if (thresholdAuto() && !parameterPanels().profileReading) {
            // Set before the read is queued, not when it starts, so that the gap between the two
            // is covered as well. While it is set, further clicks queue no second read;
            // readFreshProfile clears it.
            parameterPanels().profileReading = true;
            QTimer::singleShot(0, control, readFreshProfile);
        }
        break;
    case EVENT_COMMIT:
        // Only the fact of a commit is kept, not the slider position. Several commits during one
        // read therefore end in a single redraw, which uses the position the slider has by then.
        if (parameterPanels().profileReading)
            parameterPanels().commitWaiting = true;
        else
            commitThreshold();
        break;
    }
    return helpOnly(event, forms().para2.SLIDEVideoThreshold,
                    "V-THD:\nWith this slider, the video-threshold for\nthe calculation of the "
                    "edges can be set.\nIt is displayed by the green horiz. line!",
                    35);
}

int CC_BINSWopmode(QWidget*, int event) {
    // The layout depends on this switch for exactly one firmware version; with any other, older or
    // newer, the switch changes nothing on the panel here.
    if (event == EVENT_COMMIT && sensor().geometry.softversion == kDistanceFirmware) {
        if (forms().calib.BINSWopmode->isChecked())
            showCalibDistanceLayout(forms().calib.TOGBTN_DivCorrection->isChecked());
        else
            showCalibDiameterLayout(false);
    }
    return helpOnly(event, forms().calib.BINSWopmode,
                    "CCD-CALIBRATION-MODE:\nWith this binary-switch the operation mode "
                    "for\nthe ccd-calibration is set.",
                    140);
}

void installParameterPanelCallbacks() {
    // A control missing from this table gets neither its help nor its edit handling from this
    // file, so a new callback needs a row here. The callbacks look their controls up through
    // forms() again; only the threshold slider uses the pointer passed to it, as the context of
    // its timer.
    const struct {
        QWidget* control;
        CtrlCallback callback;
    } callbacks[] = {
        {forms().para1.DROPevalmode, CC_DROPevalmode},
        {forms().para1.NEDITTolerance, CC_NEDITTolerance},
        {forms().para1.NEDITToleranceUP, CC_NEDITToleranceUP},
        {forms().para1.DROPhardware, CC_DROPhardware},
        {forms().para1.DROPpolarity, CC_DROPpolarity},
        {forms().para1.DROPzoomMode, CC_DROPzoomMode},
        {forms().para1.DROPaverage, CC_DROPaverage},
        {forms().para1.DROPanaMode, CC_DROPanaMode},
        {forms().para2.SLIDEpower, CC_SLIDEpower},
        {forms().para2.SLIDEVideoThreshold, CC_SLIDEVideoThreshold},
        {forms().para2.DROPvthdmode, CC_DROPvthdmode},
        {forms().para2.DROP_TrigMode, CC_DROP_TrigMode},
        {forms().para2.DROP_FilterType, CC_DROP_FilterType},
        {forms().calib.BINSWopmode, CC_BINSWopmode},
    };
    for (const auto& c : callbacks)
        InstallCtrlCallback(c.control, c.callback);
    const Ui::Para2Panel& para2 = forms().para2;
    // The two sliders have value labels of their own, which are attached here and need no code in
    // the callbacks above.
    para2.SLIDEpower->setValueLabel(para2.POWERVALUE);
    para2.SLIDEVideoThreshold->setValueLabel(para2.THRESHOLDVALUE);
}
