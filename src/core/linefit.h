// SPDX-License-Identifier: GPL-3.0-or-later
// The least-squares straight line, and the diameter calibration built on it:
// two reference objects of known diameter (micrometres) measured in pixels
// give the line micrometres = slope x pixels + intercept, which the sensor
// keeps as um-Slope = slope x 1024 and um-Offset = intercept + 32767, both
// truncated toward zero into unsigned 32-bit words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct StraightLine {
    double slope;
    double intercept;
};

// The line y = slope x + intercept that minimises the squared distances in y.
// None with fewer than two points, x and y of different lengths, or all x
// equal.
std::optional<StraightLine> LinFit(std::span<const double> x, std::span<const double> y);

// Why a diameter calibration is refused; nothing is sent to the sensor then.
enum class CalFitStatus {
    Ok,
    EqualMeasuredValues, // both objects measured the same: no line
    NegativeSlope,       // larger objects would read smaller
    ZeroSlope,           // below 1/1024 um per pixel: every object would read the same
    InterceptTooLow,     // below -32767 um, which um-Offset cannot hold
    OutOfRange,          // um-Slope or um-Offset beyond 32 bits
};

// The calibration in the sensor's words.
struct SensorScale {
    uint32_t umSlope;
    uint32_t umOffset;
};

struct CalFit {
    CalFitStatus status;
    StraightLine line; // set unless status is EqualMeasuredValues
    SensorScale scale; // set when status is Ok
};

// Fits the line through (pixel[k], umeter[k]) of objects 1 and 2 and checks
// that the sensor can hold it.
CalFit fitDiameterCalibration(const std::array<double, 2>& pixel,
                              const std::array<double, 2>& umeter);

// Data words 0 to 3 of a store request and of the sensor's answer: um-Slope
// low and high word, um-Offset low and high word.
std::array<uint16_t, 4> calibrationWords(const SensorScale& scale);
SensorScale calibrationFromWords(std::span<const uint16_t, 4> words);
