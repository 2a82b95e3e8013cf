// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor type table and the position table, as pure functions.
//
// The hardware description a sensor reports (type code, hardware code,
// firmware version) selects one row of the table: the texts of the sensor
// information box, the state of the type-dependent controls and the
// program's hardware class. The rules per type code (display decimals, video
// full scale) apply whether or not a row matched.
#pragma once

#include <array>
#include <cstdint>

// A control state a row may set or leave as it is.
enum class Dimming { Unchanged, Enabled, Dimmed };

struct SensorTypeRow {
    char id;                         // row letter, 'A' ... 'R'
    std::array<const char*, 4> info; // lines of the sensor information box (UTF-8)
    // Texts of the CCD-CALIBRATION-MODE switch; nullptr leaves them as they are.
    const char* switchOn;
    const char* switchOff;
    Dimming switchDimming;
    bool hardwareRingDimmed; // the Hardware-Mode ring
    // Threshold-source selector: value 1 RAM, 2 EEPROM, 0 keeps the value;
    // Dimming::Unchanged leaves the selector alone altogether.
    uint16_t thresholdSource;
    Dimming thresholdSourceDimming;
    // New label of entry 4 (value 3) of the Trigger-Mode ring; nullptr keeps it.
    const char* triggerEntry4;
    uint16_t HWTYPE;     // 1, or 3 for the CL sensors
    bool distanceLayout; // the calibration panel switches to distance calibration
};

// The row for a reply: the unknown-type row (R) for a type code the table does
// not list, nullptr for a listed type code whose hardware code matches no row.
// Where the firmware matters, 310 is tested first, then 313 (type 1 only),
// else the "other" row is taken.
// Type codes above this belong to the large family, whose CCD calibration
// mode locks the threshold controls.
inline constexpr uint16_t kLargeSensorTypes = 100;

const SensorTypeRow* sensorTypeRow(uint16_t ccdtype, uint16_t hwcode, uint16_t softversion);

struct TypeRules {
    int valueDecimals;     // millimetre value display
    int toleranceDecimals; // upper and lower tolerance displays
    uint16_t ADCMAX;       // video full scale: only 256 and 1024 are honoured
};
TypeRules typeRules(uint16_t ccdtype, uint16_t adcmax);

// Distance in pixels between two of the 256 video samples for a line of this
// many pixels; 0 when the count is not one the program knows.
int positionStep(uint16_t pixels);
// What an unknown pixel count is replaced by, and the step it is drawn with.
constexpr uint16_t kFallbackPixels = 1024;
constexpr int kFallbackStep = 4;
