// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewmodel.h"

#include "core/arrays.h"

#include <algorithm>

namespace {

// Zoom band: at least this many pixels each side of the teach value, and the
// margin beyond a value that lies outside the band, for narrow and wide bands.
constexpr int kNarrowBand = 40, kNarrowMargin = 60, kWideMargin = 100;

// With teach 500 and lower 20 the band starts at 460; a value of 450 moves the start to 390. With
// lower 50 it starts at 400, and a value of 390 moves it to 290. The result can be negative and is
// limited in zoomRange().
int zoomLow(int teach, int lower, int mvalue) {
    if (lower < kNarrowBand) {
        const int start = teach - kNarrowBand;
        return mvalue < start ? mvalue - kNarrowMargin : start;
    }
    const int start = teach - 2 * lower;
    return mvalue < start ? mvalue - kWideMargin : start;
}

// Mirrors zoomLow() with the upper tolerance. Each side chooses narrow or wide on its own, so an
// uneven tolerance gives an uneven zoom.
int zoomHigh(int teach, int upper, int mvalue) {
    if (upper < kNarrowBand) {
        const int end = teach + kNarrowBand;
        return mvalue > end ? mvalue + kNarrowMargin : end;
    }
    const int end = teach + 2 * upper;
    return mvalue > end ? mvalue + kWideMargin : end;
}

// A window start before the line becomes 1, an end past the last position
// becomes ccdvirtpixel.
Span clampWindow(int from, int to, int ccdvirtpixel) {
    return {from < 0 ? 1 : from, to > ccdvirtpixel - 1 ? ccdvirtpixel : to};
}

// The later limits win over the earlier ones. The test for 0 matters when pixE is 0, as it turns
// that into position 1; the line length is applied last.
int clampMarker(int marker, const SensorGeometry& g) {
    marker = std::max(marker, int(g.pixB));
    marker = std::min(marker, int(g.pixE));
    if (marker == 0) marker = 1;
    return std::min(marker, int(g.ccdvirtpixel));
}

// Without an edge the model keeps hasShadow false and the span is left unset. With two or more
// edges the shadow lies between Ledge and Redge. For one edge, mvstart and mvend serve only to
// choose the side.
void placeShadow(BarGraphModel& m, const LiveValues& live, const SensorGeometry& g) {
    if (live.edcnt == 0) return;
    m.hasShadow = true;
    if (live.edcnt >= 2)
        m.shadow = {live.Ledge, live.Redge};
    else if (live.mvstart < live.mvend) // a single edge, shadow towards the line's end
        m.shadow = {live.Ledge, g.pixE};
    else
        m.shadow = {1, live.Ledge};
}

// Eval-Mode 2 measures a width: one window around each expected edge of an
// object Teach-Value wide, centred on the marker.
void placeWidthWindows(BarGraphModel& m, int teach, Tolerances t, int ccdvirtpixel) {
    // With marker 500, teach 200, upper 20 and lower 10 the edges are expected at 400 and 600,
    // giving windows 390 to 405 and 595 to 610. Upper widens outwards and lower inwards, half on
    // each edge, since both edges share the change in width.
    const int halfWidth = teach / 2;
    const int left = m.marker - halfWidth, right = m.marker + halfWidth;
    m.windows[0] = clampWindow(left - t.upper / 2, left + t.lower / 2, ccdvirtpixel);
    m.windows[1] = {right - t.lower / 2, right + t.upper / 2};
    m.windowCount = 2;
}

} // namespace

Tolerances activeTolerances(const ParameterBlock& block, uint16_t tol) {
    const uint16_t mode = block.para0[HardwareMode];
    if (mode == 1 || mode == 3) return {tol, tol};
    return {block.para0[UpperTolerance], block.para0[LowerTolerance]};
}

Limits toleranceLimits(uint16_t teach, Tolerances tolerances, uint16_t ccdvirtpixel) {
    return {std::min(teach + tolerances.upper, ccdvirtpixel - 1),
            std::max(teach - tolerances.lower, 1)};
}

uint32_t toleranceColour(int value, Limits limits) {
    return value > limits.high || value < limits.low ? kOutOfToleranceColour : kInToleranceColour;
}

int markerPosition(uint16_t evalMode, uint16_t ledge, uint16_t redge) {
    if (evalMode == 0) return ledge;
    if (evalMode == 1) return redge;
    // An edge at 0 counts as missing; averaging it in would put the marker halfway to the line's
    // start.
    if (ledge == 0 || redge == 0) return 1;
    return (ledge + redge) / 2;
}

int outputValue(uint16_t analogOutMode, const LiveValues& live) {
    switch (analogOutMode) {
    case 1:
        return live.anaMax;
    case 2:
        return live.anaMin;
    case 3:
        // The subtraction is done in int, so a maximum below the minimum gives a negative number
        // instead of wrapping.
        return live.anaMax - live.anaMin;
    default:
        return live.Mvalue;
    }
}

BarGraphModel barGraphModel(const LiveValues& live, const ParameterBlock& block,
                            const SensorGeometry& geometry) {
    BarGraphModel m;
    const uint16_t evalMode = block.para0[EvalMode];
    // The marker must be set before placeWidthWindows() runs, because the windows are centred on
    // m.marker after clamping.
    m.marker = clampMarker(markerPosition(evalMode, live.Ledge, live.Redge), geometry);
    m.evalBegin = block.para0[EvalBegin];
    m.evalEnd = block.para0[EvalEnd];
    placeShadow(m, live, geometry);
    const Tolerances t = activeTolerances(block, live.tol);
    const int teach = block.para0[TeachValue];
    if (evalMode == 2) {
        // A width has no expected place until an edge is found, so windowCount stays 0. In the
        // other modes the window depends on the teach value alone and is there without an edge.
        if (live.edcnt > 0) placeWidthWindows(m, teach, t, geometry.ccdvirtpixel);
    } else {
        m.windows[0] = clampWindow(teach - t.lower, teach + t.upper, geometry.ccdvirtpixel);
        m.windowCount = 1;
    }
    return m;
}

CalibrationFields calibrationFields(bool step1, bool step2, bool switchOn, uint16_t softversion) {
    constexpr uint16_t kBothFieldsFirmware = 313;
    const bool both = switchOn && softversion == kBothFieldsFirmware;
    // Neither step chosen fills object 2, step 1 alone fills object 1, and both steps together
    // fill both.
    return {step1 || both, !step1 || step2 || both};
}

Envelopes analogEnvelopes(uint16_t analogOutMode, const LiveValues& live, uint16_t ccdvirtpixel) {
    const int m = live.Mvalue;
    switch (analogOutMode) {
    case 0:
        return {m, m};
    case 1:
        return {m, live.anaMax};
    case 2: // a minimum still at the end of the line means none was seen yet
        // On a line of 4096 pixels an anaMin of 4095 is replaced by 1, so the lower envelope drops
        // to the line's start.
        return {live.anaMin == ccdvirtpixel - 1 ? 1 : live.anaMin, m};
    case 3:
        return {live.anaMin, live.anaMax};
    default:
        // For an unlisted mode the lower envelope lies above the upper one, for example 4095 and
        // 1.
        return {ccdvirtpixel - 1, 1};
    }
}

ZoomRange zoomRange(uint16_t teach, Tolerances tolerances, uint16_t mvalue, uint16_t ccdvirtpixel) {
    return {std::max(zoomLow(teach, tolerances.lower, mvalue), 1),
            std::min(zoomHigh(teach, tolerances.upper, mvalue), ccdvirtpixel - 1)};
}

RollGraphModel rollGraphModel(const LiveValues& live, const ParameterBlock& block,
                              uint16_t ccdvirtpixel) {
    RollGraphModel r;
    const uint16_t teach = block.para0[TeachValue];
    // The tolerances come first because limits and zoom are both derived from them; reading the
    // block again could let the two disagree.
    r.tolerances = activeTolerances(block, live.tol);
    r.limits = toleranceLimits(teach, r.tolerances, ccdvirtpixel);
    r.zoom = zoomRange(teach, r.tolerances, live.Mvalue, ccdvirtpixel);
    const Envelopes e = analogEnvelopes(block.para0[AnalogOutMode], live, ccdvirtpixel);
    // The order must match the trace order of RollHistory, as the values are copied there by
    // position.
    r.sample = {double(r.limits.high), double(r.limits.low), double(teach),
                double(live.Mvalue),   double(e.lower),      double(e.upper)};
    return r;
}

void pushRollSample(RollHistory& history, const RollSample& sample) {
    // The shift must come before the copy, which overwrites the last six of the 600 entries, 594
    // to 599.
    Shift(history.data(), int(history.size()), -kRollTraces, history.data());
    std::copy(sample.begin(), sample.end(), history.end() - kRollTraces);
}

EvalEdit clampEvalBegin(int value, const SensorGeometry& geometry) {
    EvalEdit e{value, false};
    // The next test sees the corrected value. With pixB 1 and pixE 1024, an entry of 0 becomes 1
    // and 2000 becomes 1023, both marked as clamped.
    if (e.value < geometry.pixB) e = {geometry.pixB, true};
    // The window must keep at least one pixel before its end.
    if (e.value > geometry.pixE) e = {geometry.pixE - 1, true};
    return e;
}

EvalEdit clampEvalEnd(int value, const SensorGeometry& geometry) {
    EvalEdit e{value, false};
    if (e.value > geometry.pixE) e = {geometry.pixE, true};
    // The mirror case: an end before pixB moves to one pixel after it, so with pixB 1 an entry of
    // 0 becomes 2.
    if (e.value < geometry.pixB) e = {geometry.pixB + 1, true};
    return e;
}

uint16_t thresholdLevel(uint16_t adcmax, uint16_t percent) {
    // Multiplying first keeps the fraction: 256 * 33 / 100 is 84, while 33 / 100 alone would be 0.
    // The product of two 16-bit values fits in 32 unsigned bits.
    return static_cast<uint16_t>(uint32_t(adcmax) * percent / 100);
}

// Overwrites the profile in place, so the intensities are gone afterwards. A sample equal to its
// threshold becomes 0.
void binarise(VideoArray& profile, const VideoArray& threshold, uint16_t adcmax) {
    const auto high = static_cast<uint16_t>(adcmax - 1);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = profile[i] > threshold[i] ? high : 0;
}
