// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of orvan-va-cli: one command and its options.
#pragma once

#include "core/capability.h"
#include "plant/plantsettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

enum class Format { Text, Csv, Jsonl, Dat };

struct CliOptions {
    QString command;
    // The sensor: a port number (as the console numbers them) or a device.
    int port = 1;
    QString device;
    long baud = 19200;
    Format format = Format::Text;
    bool force = false;
    // get / set / save-threshold: the target memory (RAM or EEPROM).
    uint16_t target = 0;
    QString file;           // get --out, set --in, record --out, flash --table
    double rate = 0;        // monitor: lines per second at most; 0: every sample
    int64_t count = -1;     // monitor: samples to print; -1: until stopped
    bool video = false;     // monitor: profiles instead of samples
    int samples = 0;        // record
    double increment = 0.0; // record
    int mode = 0;           // record
    long newBaud = 0;       // baud --to
    int percent = 0;        // save-threshold
    int subgroup = 1;       // stats: 1 single values, else subgroups of this size
    // stats: the tolerance band in micrometres (--lower, --upper).
    std::optional<ToleranceBand> band;
    // publish: the broker and how to reach it.
    MqttSettings mqtt;
};

// What parsing the arguments gave: options to run, or an exit with text to
// print (help and version on standard output, an error on standard error).
// A refused line also gives the error alone and the format asked for, so that
// with --format jsonl it is told as a JSON line.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    int exitCode = 0;
    QString text;
    QString error{};
    Format format = Format::Text;
};

ParsedCommandLine parseCommandLine(const QStringList& arguments);
// The baud rates the sensor knows, by index.
constexpr int kBaudRates = 5;
// The baud-rate index of a rate the sensor knows; -1 for any other.
int baudIndexOf(long baud);
