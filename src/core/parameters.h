// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor's two parameter sets, para0 and para1 (15 words each), mirrored
// in one parameter block, the table of its 30 words and their packing into
// the data words of a frame.
#pragma once

#include <array>
#include <cstdint>

// Word indices of para0.
enum Para0Word {
    Power,
    PowerMode,
    Polarity,
    EvalMode,
    EvalBegin,
    EvalEnd,
    TeachValue,
    UpperTolerance,
    LowerTolerance,
    Average,
    TriggerMode,
    AnalogOutMode,
    CcdOperationMode,
    HardwareMode,
    VideoThdMode,
};
// Word indices of para1; words 11..14 hold um-Slope and um-Offset.
enum Para1Word {
    VideoThdFix,
    VideoThdAuto,
    Rs232Mode,
    Rs232Baudrate,
    FilterType,
    AnalogZoomMode,
    Para7,
    Para8,
    Para9,
    Para10,
    Para11,
};

struct ParameterBlock {
    uint16_t sync = 0x0055;
    uint16_t command = 1;
    uint16_t argument = 0;
    std::array<uint16_t, 15> para0{};
    std::array<uint16_t, 11> para1{};
    uint32_t umSlope = 1024;   // micrometres per pixel × 1024
    uint32_t umOffset = 32767; // offset in micrometres + 32767
};

// One entry per parameter: um-Slope and um-Offset are single 32-bit entries
// that occupy two words each, so 28 entries describe the 30 words.
struct ParamWord {
    int set;          // 0 para0, 1 para1
    int word;         // first word in the set
    const char* name; // the parameter's name
    const char* key;  // its key in the settings and parameter files
    uint32_t def;     // default
    bool wide;        // 32 bits over two words (low word first)
    // The limit the panel refresh applies; nullptr when there is none.
    uint32_t (*limit)(uint32_t value, uint16_t ccdvirtpixel);
};

extern const std::array<ParamWord, 28> paramTable;

// The parameter block at its defaults.
ParameterBlock defaultParameters();

uint32_t paramValue(const ParameterBlock& block, const ParamWord& entry);
void setParamValue(ParameterBlock& block, const ParamWord& entry, uint32_t value);
// Applies every limit of the table to the block (before the panels show it).
void applyParamLimits(ParameterBlock& block, uint16_t ccdvirtpixel);

using FrameWords = std::array<uint16_t, 16>;
// Set 0 packs para0; any other set packs para1 with um-Slope and um-Offset
// split low word first. Word 15 is never touched.
void packSet(const ParameterBlock& block, int set, FrameWords& words);
void unpackSet(ParameterBlock& block, int set, const FrameWords& words);

// Conversions of the micrometre scale; both values are taken as unsigned.
double umPerPixel(const ParameterBlock& block);
double umOffsetMicrometres(const ParameterBlock& block);
double pixelsToMillimetres(double pixels, const ParameterBlock& block);
