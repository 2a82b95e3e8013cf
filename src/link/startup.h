// SPDX-License-Identifier: GPL-3.0-or-later
// The link start-up: dummy frame, echo check, identity text, hardware
// description, firmware check, both parameter sets and the stored threshold
// curve. Results: 1 line ok, 0 wrong echo or failure, -1 time-out.
#pragma once

#include <QString>

constexpr int kVersionSize = 72; // identity text bytes that count
constexpr int kMinFirmware = 310;
// The firmware identity text, at most 72 characters.
extern QString szVersion;
void resetIdentity();

// Sends command 0 with 34 zero bytes; 1 when all 36 bytes went out.
int WriteDummyFrame(int port);
// Echo check (command 5): ECHO_OK when the answer carries 0x00AA in its
// first two words, ECHO_WRONG for another answer, ECHO_TIMEOUT when none
// arrives in time.
int CheckComLine(int port);
// Reads the identity text (command 7) on the configured port; returns the
// number of bytes that were waiting when the wait ended.
int GetVERSIONInfo();
// Runs the whole start-up on an open port; 1 only when the sensor was
// accepted and its hardware description read.
int InitRS232DataExchange(int port);
