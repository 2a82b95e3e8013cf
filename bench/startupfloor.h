// SPDX-License-Identifier: GPL-3.0-or-later
// The link start-up's physical floor: the pauses between its steps plus the
// time every request and reply spends on the line.
#pragma once

// Bytes on the line: echo, identity, hardware, two sets, four blocks (each
// request 36 bytes plus its reply). The dummy frame leaves during the first
// pause and counts there.
constexpr int kStartUpLineBytes =
    (36 + 36) + (36 + 72) + (36 + 36) + 2 * (36 + 36) + 4 * (36 + 128);
constexpr double kStartUpPauses = 5 * 0.05;

// Seconds the bytes take on the line at baud (10 bits a byte).
constexpr double lineSeconds(int bytes, long baud) {
    return bytes * 10.0 / double(baud);
}
