// SPDX-License-Identifier: GPL-3.0-or-later
// The program around the commands, shared by orvan-va-cli and the publisher
// program it hands `publish` to: the application's names, the command line,
// the sensor's start-up and the command.
#pragma once

#include "exitcode.h"
#include "options.h"
#include "output.h"

class Session;

struct PublishCommand {
    // orvan-va-cli: starts the publisher program with the command line as it
    // was given, before the sensor is touched; returns only when it could not.
    int (*handOver)(char** argv, Output& out) = nullptr;
    // The publisher program: run makes the command on the session that
    // accepted the sensor; setUp is called as soon as the application exists.
    ExitCode (*run)(Session& session, const CliOptions& options, Output& out) = nullptr;
    void (*setUp)() = nullptr;
};

int runProgram(int argc, char** argv, const PublishCommand& publish);
