// SPDX-License-Identifier: GPL-3.0-or-later
// How a request a front end made of the sensor ended, and which requests
// there are: the session admits or refuses each by the activity in progress.
#pragma once

// How a sensor command ended.
enum class CommandResult {
    Accepted,  // it went out; the sensor answered every request and took what was written
    NoAnswer,  // a request went unanswered within the reply time-out
    NotTaken,  // the sensor answered, but did not take everything written
    FileError, // the file to be written could not be read or was refused; nothing sent
    Busy,      // another activity holds the line: the session refused; nothing sent
};

// The requests the front ends make of the sensor.
enum class SensorRequest {
    Run,
    Video,
    Get,
    Send,
    Reset,
    Teach,
    ThresholdSave,
    Recording,
    Calibration,
    XFlashWrite,
};
