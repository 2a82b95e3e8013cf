// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensortype.h"

#include <algorithm>
#include <iterator>

namespace {

using Info = std::array<const char*, 4>;

constexpr const char* kResolution2 = "resolution    = +/- 2 µm";
constexpr const char* kResolution7 = "resolution    = +/- 7 µm";
constexpr const char* kResolution16 = "resolution    = +/- 16 µm";
constexpr const char* kResolution32 = "resolution    = +/- 32 µm";
constexpr const char* kQm8Subpixel = "4096 subpixel - pixel-pitch = 1.95µm";
constexpr const char* kQm8Range = "working range = 7.9 mm";
constexpr const char* kQm8Title = "-------- ORVAN-QM-8 --------";
constexpr const char* kQm50Title = "-------- ORVAN-QM-50 --------";
constexpr const char* kQm50Range = "working range = 48.8 mm";
constexpr const char* kQm75Title = "-------- ORVAN-QM-75 --------";
constexpr const char* kQm75Range = "working range = 74.9 mm";
constexpr const char* kQm100Title = "-------- ORVAN-QM-100 --------";
constexpr const char* kQm100Range = "working range = 97.5 mm";
constexpr const char* kBlankLine = "                         "; // 25 blanks

// The order of the four strings is the order of the lines in the information box: title, subpixels
// and pitch, working range, resolution. Rows that differ only in firmware or controls share one
// Info.
constexpr Info kQm8{kQm8Title, kQm8Subpixel, kQm8Range, kResolution2};
constexpr Info kQm8Dc{"-------- ORVAN-QM-8 DC --------", kQm8Subpixel, kQm8Range, kResolution2};
constexpr Info kQm25{"-------- ORVAN-QM-25 --------", "4096 subpixel - pixel-pitch = 6.25µm",
                     "working range = 25 mm", kResolution7};
constexpr Info kQm12{"-------- ORVAN-QM-12 --------", "2048 subpixel - pixel-pitch = 6.25µm",
                     "working range = 12.8 mm", kResolution7};
constexpr const char* kQm6Subpixel = "2048-subpixel;  3.125µm pixel-pitch";
constexpr const char* kQm6Range = "working range = 6.4 mm";
constexpr const char* kResolution3 = "resolution    = +/- 3 µm";
constexpr Info kQm6{"-------- ORVAN-QM-(F)-6 --------", kQm6Subpixel, kQm6Range, kResolution3};
constexpr Info kQm6Cl{"-------- ORVAN-QM-(F)-6-CL --------", kQm6Subpixel, kQm6Range, kResolution3};
constexpr const char* kQm16Subpixel = "1024 subpixel - pixel-pitch = 15.875µm";
constexpr const char* kQm16Range = "working range = 16.2 mm";
constexpr Info kQm16Cl{"-------- ORVAN-QM-16-CL --------", kQm16Subpixel, kQm16Range,
                       kResolution16};
constexpr Info kQm16{"-------- ORVAN-QM-(F)-16 --------", kQm16Subpixel, kQm16Range, kResolution16};
constexpr Info kQm50{kQm50Title, "3072 subpixel - pixel-pitch = 15.875µm", kQm50Range,
                     kResolution16};
// This row shares its range text with kQm50 because count times pitch is equal: 768 * 63.5 µm and
// 3072 * 15.875 µm are both 48.768 mm.
constexpr Info kQm50Pixel{kQm50Title, "768 pixel - pixel-pitch = 63.5µm", kQm50Range,
                          "resolution    = +/- 64 µm"};
// The 310 variant has half the subpixels at twice the pitch of kQm75, so both cover 74.93 mm while
// the resolution text differs. kQm100At310 and kQm100 are paired in the same way.
constexpr Info kQm75At310{kQm75Title, "2360 subpixel - pixel-pitch = 31.75µm", kQm75Range,
                          kResolution32};
constexpr Info kQm75{kQm75Title, "4720 subpixel - pixel-pitch = 15.875µm", kQm75Range,
                     kResolution16};
constexpr Info kQm100At310{kQm100Title, "3072 subpixel - pixel-pitch = 31.75µm", kQm100Range,
                           kResolution32};
constexpr Info kQm100{kQm100Title, "6144 subpixel - pixel-pitch = 15.875µm", kQm100Range,
                      kResolution16};
// The blank strings keep all four entries valid, so whoever shows the box needs no special case
// for an unknown sensor.
constexpr Info kUnknown{"No information avialable!", kBlankLine, kBlankLine, kBlankLine};

constexpr const char* kGainHigh = "HIGH CCD-GAIN";
constexpr const char* kGainLow = "LOW CCD-GAIN";
constexpr const char* kComparation = "DIGITAL-COMPARATION-MODE";
constexpr const char* kConversion = "ANALOG-DIGITAL-CONV.-MODE";
// Firmware 310 stores the video threshold in the EEPROM only; later firmware
// takes it into RAM.
constexpr const char* kSaveToEeprom = "SAVE-VTHD->EE";
constexpr const char* kSaveToRam = "SAVE-VTHD->RAM";

// One-letter names keep the table below in columns. U leaves a control as it is, which is not the
// same as E: a row with U inherits whatever state the control had before.
constexpr auto U = Dimming::Unchanged;
constexpr auto E = Dimming::Enabled;
constexpr auto D = Dimming::Dimmed;

// clang-format off
constexpr SensorTypeRow kRows[] = {
    {'A', kQm8, kGainHigh, kGainLow, U, false, 2, D, kSaveToEeprom, 1, false},
    {'B', kQm8Dc, "DISTANCE-CORRECTION-ON", "DISTANCE-CORRECTION-OFF", U, false, 2, D,
     kSaveToEeprom, 1, true},
    {'C', kQm8, kGainHigh, kGainLow, U, false, 1, E, kSaveToRam, 1, false},
    {'D', kQm25, kGainHigh, kGainLow, U, false, 2, D, kSaveToEeprom, 1, false},
    {'E', kQm25, kGainHigh, kGainLow, U, false, 1, E, kSaveToRam, 1, false},
    {'F', kQm12, kGainHigh, kGainLow, U, false, 1, E, kSaveToRam, 1, false},
    {'G', kQm6, nullptr, nullptr, D, false, 1, E, kSaveToRam, 1, false},
    {'H', kQm6Cl, nullptr, nullptr, D, true, 0, U, nullptr, 3, false},
    {'I', kQm16Cl, kComparation, kConversion, D, true, 0, U, nullptr, 3, false},
    {'J', kQm16, kComparation, kConversion, E, false, 0, U, nullptr, 1, false},
    {'K', kQm50, kComparation, kConversion, U, false, 2, D, kSaveToEeprom, 1, false},
    {'L', kQm50, kComparation, kConversion, U, false, 0, E, kSaveToRam, 1, false},
    {'M', kQm50Pixel, kComparation, kConversion, U, false, 0, E, kSaveToRam, 1, false},
    {'N', kQm75At310, kComparation, kConversion, U, false, 2, D, kSaveToEeprom, 1, false},
    {'O', kQm75, kComparation, kConversion, U, false, 0, E, kSaveToRam, 1, false},
    {'P', kQm100At310, kComparation, kConversion, U, false, 2, D, kSaveToEeprom, 1, false},
    {'Q', kQm100, kComparation, kConversion, U, false, 0, E, kSaveToRam, 1, false},
    {'R', kUnknown, nullptr, nullptr, U, true, 0, U, nullptr, 1, false},
};
// clang-format on
constexpr const SensorTypeRow& kUnknownRow = kRows[std::size(kRows) - 1];

// Any and Other both accept every version in firmwareMatches(). Other marks the remainder after
// specific versions, so its key must stand behind the V310 and V313 keys of the same type and
// hardware code.
enum class Firmware { Any, V310, V313, Other };

// A key joins one hardware description to a row letter. Several keys may share type and hardware
// code and differ in firmware alone. The letter is looked up by rowById(), so rows may be
// reordered, except that R must stay last because kUnknownRow takes the last element.
struct RowKey {
    uint16_t ccdtype;
    uint16_t hwcode;
    Firmware firmware;
    char row;
};

// In the order they are tested: within a hardware code 310 before 313 before
// any other version.
constexpr RowKey kKeys[] = {
    {1, 80, Firmware::V310, 'A'},      {1, 80, Firmware::V313, 'B'},
    {1, 80, Firmware::Other, 'C'},     {2, 250, Firmware::V310, 'D'},
    {2, 250, Firmware::Other, 'E'},    {3, 120, Firmware::Any, 'F'},
    {4, 60, Firmware::Any, 'G'},       {4, 20160, Firmware::Any, 'H'},
    {101, 20160, Firmware::Any, 'I'},  {101, 160, Firmware::Any, 'J'},
    {102, 500, Firmware::V310, 'K'},   {102, 500, Firmware::Other, 'L'},
    {102, 510, Firmware::Any, 'M'},    {103, 750, Firmware::V310, 'N'},
    {103, 750, Firmware::Other, 'O'},  {104, 1000, Firmware::V310, 'P'},
    {104, 1000, Firmware::Other, 'Q'},
};

// Tests the version alone; type and hardware code are compared by the caller. Since Any and Other
// return true without looking, the right choice between 310, 313 and the rest depends on the order
// of kKeys.
bool firmwareMatches(Firmware firmware, uint16_t softversion) {
    switch (firmware) {
    case Firmware::V310:
        return softversion == 310;
    case Firmware::V313:
        return softversion == 313;
    default: // the keys list the specific versions first
        return true;
    }
}

// The search result is dereferenced directly, so every letter used in kKeys must have a row in
// kRows. The pointer refers to the static table: it stays valid for the whole run and the caller
// must not delete it.
const SensorTypeRow* rowById(char id) {
    return &*std::find_if(std::begin(kRows), std::end(kRows),
                          [id](const SensorTypeRow& row) { return row.id == id; });
}

// Pairs a line length with the pixel distance between neighbouring video samples. The step is the
// length divided by 256 where that is whole, as 3072 / 256 = 12, and otherwise a whole number near
// it: 4720 / 256 is about 18.4 and takes 18.
struct PositionStep {
    uint16_t pixels;
    int step;
};

// The last samples of 1180 and 2360 pixels lie beyond the line's end and are
// clipped by the graph. No sensor of the type table reports 5120 or 16384
// pixels; they take the exact steps 20 and 64, so that their samples cover the
// whole line instead of stopping well short of its end.
constexpr PositionStep kSteps[] = {
    {256, 1},   {512, 2},   {768, 3},   {1024, 4},  {1180, 5},   {1280, 5},
    {1536, 6},  {2048, 8},  {2360, 10}, {2560, 10}, {3072, 12},  {4096, 16},
    {4720, 18}, {5120, 20}, {6144, 24}, {8192, 32}, {16384, 64},
};

} // namespace

// The first matching key wins. Type 1, code 80, version 313 fails the V310 key and takes row B;
// version 400 passes both and takes C. Type 103, code 750, version 313 takes O, as that type has
// no key for 313.
const SensorTypeRow* sensorTypeRow(uint16_t ccdtype, uint16_t hwcode, uint16_t softversion) {
    // Remembers that the type code occurred in some key, even if its hardware code did not fit.
    // This separates the two kinds of failure at the end.
    bool knownType = false;
    for (const RowKey& key : kKeys) {
        if (key.ccdtype != ccdtype) continue;
        knownType = true;
        if (key.hwcode == hwcode && firmwareMatches(key.firmware, softversion))
            return rowById(key.row);
    }
    // Type 1 with hardware code 99 gives nullptr, so callers must test the result before using it.
    // Type 7 is in no key and gives row R, which has texts of its own to show.
    return knownType ? nullptr : &kUnknownRow;
}

TypeRules typeRules(uint16_t ccdtype, uint16_t adcmax) {
    // Types 1 to 3 fall back to 256 and the types below to 1024, so an unusual adcmax is resolved
    // by family: 255 gives 256 for type 2 but 1024 for type 4.
    if (ccdtype >= 1 && ccdtype <= 3) return {3, 3, uint16_t(adcmax == 1024 ? 1024 : 256)};
    const uint16_t fullScale = adcmax == 256 ? 256 : 1024;
    if (ccdtype == 4) return {3, 3, fullScale};
    if (ccdtype >= 101 && ccdtype <= 104) return {2, 2, fullScale};
    // A type code outside the known groups gets full scale 1024 whatever adcmax says, even when it
    // is 256.
    return {3, 2, 1024};
}

int positionStep(uint16_t pixels) {
    // Only exact lengths match; nothing is rounded or interpolated. A count of 2000 gives 0, which
    // must not be used as a step, since all samples would then fall on one position.
    for (const PositionStep& entry : kSteps)
        if (entry.pixels == pixels) return entry.step;
    return 0;
}
