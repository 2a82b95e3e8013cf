// SPDX-License-Identifier: GPL-3.0-or-later
// Reaching the sensor as the console does at its start: the port opened with
// the fixed line settings, then the link start-up (dummy frame, echo check,
// identity, hardware description, both parameter sets from RAM and the
// stored threshold curve).
#pragma once

#include "exitcode.h"
#include "options.h"
#include "output.h"

class Session;

// ExitOk once the start-up accepted the sensor; otherwise the reason is
// reported through out and its exit code returned.
ExitCode connectSensor(Session& session, const CliOptions& options, const Output& out);
