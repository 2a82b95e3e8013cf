// SPDX-License-Identifier: GPL-3.0-or-later
// The record file's text: a header of seven lines, then one row of five
// tab-separated integers per sample. 8-bit text (the micro sign is the single
// byte 0xB5) with CR LF line ends, as spreadsheets on the sensor's PCs read it.
// Also the recorder's figures that need no panel: a sample from the words of
// a recorder frame, and a recording time split into days, hours, minutes and
// seconds.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <cstdint>

// RS-232-Mode of the recorder: 0 polled by the console, 1 sent by the sensor
// on each external trigger, 2 and 3 sent by the sensor on its own (the file's
// columns then name the edges, or the micrometres first).
enum RecMode { RecPolled = 0, RecExtTrigger = 1, RecSensorEdges = 2, RecSensorMicrons = 3 };

struct RecordHeader {
    QDateTime start;   // date and time of the start of the recording
    double increment;  // the time-increment field, seconds
    uint16_t samples;  // the samples field
    int mode;          // RecMode
    uint32_t umSlope;  // para1, micrometres per pixel times 1024
    uint32_t umOffset; // para1, micrometres plus 32767
};

// One sample of a recorder frame.
struct RecordSample {
    uint16_t Mvalue;
    uint16_t Ledge;
    uint16_t Redge;
    uint16_t edcnt;
    uint32_t umValue;
};

struct RecTime {
    uint32_t days;
    uint16_t hours;
    uint16_t minutes;
    uint16_t seconds;
};

// Header lines 1 to 7: date, time, increment, sample count, offset, slope and
// the column header of the mode.
QByteArray recordHeader(const RecordHeader& header);
// Header lines 1 to 6 are a label, a tab and a value: the label of such a
// line with its tab.
QByteArray recordHeaderLabel(int line);
// Header line 7 of a mode, with its line end.
QByteArray recordColumnHeader(int mode);
// The texts of the date and time on header lines 1 and 2.
inline constexpr char kRecordDateFormat[] = "MM-dd-yyyy";
inline constexpr char kRecordTimeFormat[] = "HH:mm:ss";
// The row of one sample: Mvalue, Ledge, Redge, edcnt and umValue.
QByteArray recordRow(const RecordSample& sample);
// A recorder frame's words (after the type word): measured value, left edge,
// right edge, micrometres low and high half, number of edges.
RecordSample recorderSample(const std::array<uint16_t, 16>& words);

// Splits a whole number of seconds into the four recording-time displays.
RecTime CalcRecTime(uint64_t seconds);
// The expected length of a recording, samples x increment truncated to whole
// seconds; 0 for an increment that is not a positive number.
uint64_t expectedRecSeconds(uint16_t samples, double increment);
