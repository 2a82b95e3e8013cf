// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters.h"

namespace {
// Limits the panel refresh applies before it shows a value.
template <uint32_t Max, uint32_t Becomes> uint32_t above(uint32_t v, uint16_t) {
    // Max itself is still allowed, and the replacement need not be Max: above<1000, 500> keeps
    // 1000 but turns 1001 into 500.
    return v > Max ? Becomes : v;
}
// Clamps to the nearer bound, both bounds included: with 10 and 950, 0 becomes 10 and 2000 becomes
// 950.
template <uint32_t Lo, uint32_t Hi> uint32_t keptIn(uint32_t v, uint16_t) {
    return v < Lo ? Lo : (v > Hi ? Hi : v);
}
// A start beyond the ccd value falls back to 1 instead of being clamped; 0 passes unchanged.
uint32_t evalBegin(uint32_t v, uint16_t ccd) {
    return v > ccd ? 1 : v;
}
// Zero is handled first and becomes 256; other values are capped at ccd, so 3000 with a ccd of
// 2048 gives 2048.
uint32_t evalEnd(uint32_t v, uint16_t ccd) {
    return v == 0 ? 256 : (v > ccd ? ccd : v);
}
// Like evalEnd, but zero becomes the smallest tolerance, 1.
uint32_t upperTolerance(uint32_t v, uint16_t ccd) {
    return v == 0 ? 1 : (v > ccd ? ccd : v);
}
// Replaces zero alone and sets no upper bound.
uint32_t notZero(uint32_t v, uint16_t) {
    return v == 0 ? 1 : v;
}
} // namespace

// clang-format off
const std::array<ParamWord, 28> paramTable{{
    {0, Power,            "Power",              "Power",              500,   false, above<1000, 500>},
    {0, PowerMode,        "Power-Mode",         "Power-Mode",         1,     false, above<1, 1>},
    {0, Polarity,         "Polarity",           "Polarity",           1,     false, above<1, 1>},
    {0, EvalMode,         "Eval-Mode",          "Eval-Mode",          1,     false, above<4, 4>},
    {0, EvalBegin,        "Eval-Begin",         "Eval-Begin",         1,     false, evalBegin},
    {0, EvalEnd,          "Eval-End",           "Eval-End",           1024,  false, evalEnd},
    {0, TeachValue,       "Teach-Value",        "Teach-Value",        512,   false, nullptr},
    {0, UpperTolerance,   "Upper-Tolerance",    "Upper-Tolerance",    100,   false, upperTolerance},
    {0, LowerTolerance,   "Lower-Tolerance",    "Lower-Tolerance",    100,   false, notZero},
    {0, Average,          "Average",            "Average",            1,     false, above<256, 256>},
    {0, TriggerMode,      "Trigger-Mode",       "Trigger-Mode",       0,     false, above<4, 0>},
    {0, AnalogOutMode,    "Analog-Out-Mode",    "Analog-Out-Mode",    0,     false, above<7, 0>},
    {0, CcdOperationMode, "CCD-Operation-Mode", "CCD-OP-Mode",        0,     false, nullptr},
    {0, HardwareMode,     "Hardware-Mode",      "Hardware-Mode",      1,     false, above<3, 3>},
    {0, VideoThdMode,     "Video-Thd-Mode",     "Video-Thd-Mode",     0,     false, above<1, 0>},
    {1, VideoThdFix,      "Video-Thd-Fix",      "Video-Thd-Fix",      40,    false, keptIn<10, 950>},
    {1, VideoThdAuto,     "Video-Thd-Auto",     "Video-Thd-Auto",     70,    false, keptIn<10, 950>},
    {1, Rs232Mode,        "RS-232-Mode",        "RS-232-Mode",        0,     false, above<4, 0>},
    {1, Rs232Baudrate,    "RS-232-Baudrate",    "RS-232-Baudrate",    1,     false, above<4, 1>},
    {1, FilterType,       "Filter-Type",        "Filter-Type",        0,     false, above<64, 2>},
    {1, AnalogZoomMode,   "Analog-Zoom-Mode",   "Analog-Zoom-Mode",   0,     false, nullptr},
    {1, Para7,            "Para7",              "Para7",              0,     false, nullptr},
    {1, Para8,            "Para8",              "Para8",              0,     false, nullptr},
    {1, Para9,            "Para9",              "Para9",              0,     false, nullptr},
    {1, Para10,           "Para10",             "Para10",             0,     false, nullptr},
    {1, Para11,           "Para11",             "Para11",             0,     false, nullptr},
    {1, 11,               "um-Slope",           "um-Slope",           1024,  true,  nullptr},
    {1, 13,               "um-Offset",          "um-Offset",          32767, true,  nullptr},
}};
// clang-format on

uint32_t paramValue(const ParameterBlock& block, const ParamWord& entry) {
    // Maps a table entry to its place in the block. setParamValue has to choose the same place, or
    // a value written through the table would not be read back.
    if (entry.set == 0) return block.para0[entry.word];
    // para1 has 11 elements, indices 0 to 10. The table's words 11 and 13 are the wide entries,
    // which live in their own 32-bit fields and must not index the array.
    if (entry.word < 11) return block.para1[entry.word];
    return entry.word == 11 ? block.umSlope : block.umOffset;
}

// Narrow entries keep the low 16 bits of the value, so 65537 is stored as 1; the two wide ones
// take all 32. No limit is applied here, that is left to applyParamLimits.
void setParamValue(ParameterBlock& block, const ParamWord& entry, uint32_t value) {
    if (entry.set == 0)
        block.para0[entry.word] = static_cast<uint16_t>(value);
    else if (entry.word < 11)
        block.para1[entry.word] = static_cast<uint16_t>(value);
    else
        (entry.word == 11 ? block.umSlope : block.umOffset) = value;
}

ParameterBlock defaultParameters() {
    // The table covers all of para0 and para1 and both wide fields; sync, command and argument
    // keep the initial values of the struct.
    ParameterBlock block;
    for (const ParamWord& entry : paramTable)
        setParamValue(block, entry, entry.def);
    return block;
}

// Each entry is limited on its own, without a look at the others, so the order of the table does
// not matter. Every limit gets ccdvirtpixel, though only evalBegin, evalEnd and upperTolerance use
// it.
void applyParamLimits(ParameterBlock& block, uint16_t ccdvirtpixel) {
    for (const ParamWord& entry : paramTable)
        if (entry.limit)
            setParamValue(block, entry, entry.limit(paramValue(block, entry), ccdvirtpixel));
}

void packSet(const ParameterBlock& block, int set, FrameWords& words) {
    if (set == 0) {
        std::copy(block.para0.begin(), block.para0.end(), words.begin());
        return;
    }
    std::copy(block.para1.begin(), block.para1.end(), words.begin());
    // The casts cut each half out: a um-Slope of 70000 is packed as 4464 in word 11 and 1 in word
    // 12, since 65536 + 4464 = 70000.
    words[11] = static_cast<uint16_t>(block.umSlope);
    words[12] = static_cast<uint16_t>(block.umSlope >> 16);
    words[13] = static_cast<uint16_t>(block.umOffset);
    words[14] = static_cast<uint16_t>(block.umOffset >> 16);
}

// The inverse of packSet for the same set number. It replaces that set alone and stores the words
// as they come, without limits.
void unpackSet(ParameterBlock& block, int set, const FrameWords& words) {
    if (set == 0) {
        // A frame has 16 words and para0 only 15, so copying up to words.end() would write past
        // the array.
        std::copy(words.begin(), words.begin() + 15, block.para0.begin());
        return;
    }
    std::copy(words.begin(), words.begin() + 11, block.para1.begin());
    // Widened before the shift, because a uint16_t is promoted to signed int and a high half from
    // 0x8000 on would reach the sign bit.
    block.umSlope = (uint32_t(words[12]) << 16) + words[11];
    block.umOffset = (uint32_t(words[14]) << 16) + words[13];
}

double umPerPixel(const ParameterBlock& block) {
    // The divisor is a double, so fractions survive: 1536 gives 1.5.
    return block.umSlope / 1024.0;
}

double umOffsetMicrometres(const ParameterBlock& block) {
    // Subtracted as double, since an unsigned difference would wrap for negative offsets: 32000
    // gives -767.
    return static_cast<double>(block.umOffset) - 32767.0;
}

double pixelsToMillimetres(double pixels, const ParameterBlock& block) {
    // 1024000 is the slope's scale of 1024 times 1000 micrometres per millimetre: 500 pixels at a
    // slope of 2048 give 1.0 mm. The offset takes no part.
    return pixels * block.umSlope / 1024000.0;
}
