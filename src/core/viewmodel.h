// SPDX-License-Identifier: GPL-3.0-or-later
// What the video view and the roll graph show, computed from the live values,
// the parameter block and the sensor geometry: marked position, tolerance
// limits and windows, in/out-of-tolerance colour, zoom range, analogue
// envelopes, evaluation window clamps and the binarised profile. Plain
// functions over plain data; the widget code only draws what they return.
#pragma once

#include "core/parameters.h"
#include "core/sensordata.h"

#include <array>
#include <cstdint>

using VideoArray = std::array<uint16_t, 256>;

// Display colours of the tolerance test (RGB).
inline constexpr uint32_t kInToleranceColour = 0x008000;
inline constexpr uint32_t kOutOfToleranceColour = 0xFF0000;

// The tolerance band in pixels, both sides positive.
struct Tolerances {
    int upper = 0;
    int lower = 0;
};
// Hardware-Mode 1 and 3 evaluate a symmetric band that the sensor reports
// (tol); every other mode uses Upper-Tolerance and Lower-Tolerance.
Tolerances activeTolerances(const ParameterBlock& block, uint16_t tol);

struct Limits {
    int high = 0;
    int low = 0;
};
// Teach-Value + upper and Teach-Value − lower, kept on the line: the high
// limit at most ccdvirtpixel − 1, the low limit at least 1. Computed signed,
// so a band wider than the teach value gives a low limit of 1, not a
// wrapped-around 16-bit number that would flag every value as too low.
Limits toleranceLimits(uint16_t teach, Tolerances tolerances, uint16_t ccdvirtpixel);
// Green inside the limits (inclusive), red above the high or below the low one.
uint32_t toleranceColour(int value, Limits limits);

// The position the bar graph marks: Eval-Mode 0 the left edge, 1 the right
// edge, otherwise the centre (1 while either edge is missing).
int markerPosition(uint16_t evalMode, uint16_t ledge, uint16_t redge);
// The value the output value display shows for an Analog-Out-Mode.
int outputValue(uint16_t analogOutMode, const LiveValues& live);

struct Span {
    int from = 0;
    int to = 0;
    bool operator==(const Span&) const = default;
};

// The video bar graph: x in pixels, cursor positions and the red shadow and
// green tolerance windows to draw.
struct BarGraphModel {
    int marker = 1; // cursor 1, clamped to the valid pixels
    int evalBegin = 0;
    int evalEnd = 0;
    bool hasShadow = false;
    Span shadow;
    int windowCount = 0;
    std::array<Span, 2> windows{};
};
BarGraphModel barGraphModel(const LiveValues& live, const ParameterBlock& block,
                            const SensorGeometry& geometry);

// Which live value fields of the calibration panel take the measured value.
struct CalibrationFields {
    bool object1 = false;
    bool object2 = false;
};
// Step 2 counts as chosen while step 1 is not; with the calibration switch on,
// firmware 313 fills both fields.
CalibrationFields calibrationFields(bool step1, bool step2, bool switchOn, uint16_t softversion);

// Roll graph: 100 samples of 6 values, oldest first; per sample the high
// limit, low limit, Teach-Value, Mvalue, lower and upper analogue envelope.
inline constexpr int kRollSamples = 100;
inline constexpr int kRollTraces = 6;
using RollSample = std::array<double, kRollTraces>;
using RollHistory = std::array<double, kRollSamples * kRollTraces>;

struct Envelopes {
    int lower = 0;
    int upper = 0;
};
Envelopes analogEnvelopes(uint16_t analogOutMode, const LiveValues& live, uint16_t ccdvirtpixel);

struct ZoomRange {
    int low = 0;
    int high = 0;
};
// A band around the teach value, twice the tolerance wide (at least 40 pixels
// each side), widened to show a value outside it; kept within 1 … ccdvirtpixel − 1.
ZoomRange zoomRange(uint16_t teach, Tolerances tolerances, uint16_t mvalue, uint16_t ccdvirtpixel);

struct RollGraphModel {
    Tolerances tolerances;
    Limits limits;
    ZoomRange zoom;
    RollSample sample{};
};
RollGraphModel rollGraphModel(const LiveValues& live, const ParameterBlock& block,
                              uint16_t ccdvirtpixel);
// Drops the oldest sample and appends the newest at the end.
void pushRollSample(RollHistory& history, const RollSample& sample);

// Evaluation window fields: the value to show and whether a clamp applied
// (only then does it go straight into the parameter block).
struct EvalEdit {
    int value = 0;
    bool clamped = false;
};
EvalEdit clampEvalBegin(int value, const SensorGeometry& geometry);
EvalEdit clampEvalEnd(int value, const SensorGeometry& geometry);

// A threshold line at percent of the video full scale (integer division).
uint16_t thresholdLevel(uint16_t adcmax, uint16_t percent);
// Samples above their threshold become ADCMAX − 1, all others 0.
void binarise(VideoArray& profile, const VideoArray& threshold, uint16_t adcmax);
