// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of orvan-va-cli, each on a session whose start-up accepted
// the sensor (ports needs none). Each returns the program's exit code.
#pragma once

#include "exitcode.h"
#include "options.h"
#include "output.h"

class Session;

ExitCode listPorts(Output& out);
ExitCode recordStatistics(const CliOptions& options, Output& out);
ExitCode identify(Session& session, const CliOptions& options, Output& out);
ExitCode getParameters(Session& session, const CliOptions& options, Output& out);
ExitCode setParameters(Session& session, const CliOptions& options, Output& out);
ExitCode changeBaud(Session& session, const CliOptions& options, Output& out);
ExitCode resetExtremes(Session& session, Output& out);
ExitCode teach(Session& session, Output& out);
ExitCode saveThreshold(Session& session, const CliOptions& options, Output& out);
ExitCode flashTable(Session& session, const CliOptions& options, Output& out);

// Streams until the count, a Stop (SIGINT, SIGTERM), the reader's end or the
// link's; they run the event loop.
ExitCode monitor(Session& session, const CliOptions& options, Output& out);
ExitCode record(Session& session, const CliOptions& options, Output& out);

// An output file that exists is replaced only with --force; ExitOk when path
// may be written (an existing file then removed).
ExitCode mayWrite(const QString& path, const CliOptions& options, const Output& out);
