// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line program's exit codes; the manual page lists them.
#pragma once

#include "link/sensorcommands.h"

enum ExitCode {
    ExitOk = 0,
    ExitUsage = 2,        // bad arguments
    ExitNoPort = 3,       // no such port, or not a serial device
    ExitNoPermission = 4, // this user may not open the device
    ExitNoAnswer = 5,     // the sensor did not answer (or stopped answering)
    ExitOtherSeries = 6,  // a sensor of another series answered
    ExitOldFirmware = 7,  // the sensor's firmware is too old for this program
    ExitNotTaken = 8,     // the sensor did not take a write
    ExitFileError = 9,    // a file could not be read or written
    ExitBusy = 10,        // another transfer held the sensor's line; nothing was sent
};

// The exit code of a sensor command's result.
ExitCode exitCodeOf(CommandResult result);
