// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation table into the sensor's X-FLASH: the table file is read
// and checked whole before anything is sent; then the clear request (command
// 101) and one write request (command 102) per 8-word block, strictly one at
// a time, each reported to the front end as it is answered or given up.
#pragma once

#include "sensorcommands.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class Session;

enum class LinTableStatus {
    Loaded,
    Unreadable, // missing, no permission, not a regular file
    Refused,    // not exactly a table of the size asked for, or too large
};

struct LinTableLoad {
    LinTableStatus status = LinTableStatus::Unreadable;
    // The status text of a file not loaded; empty when loaded.
    QString message;
    // The table as flash words ((value + 32767) mod 2^16), exactly the size
    // asked for when loaded, else empty.
    std::vector<uint16_t> words;
};

// Reads the linearisation file at path as a table of tableSize words (see
// linTableSize). Any fault refuses the file as a whole.
LinTableLoad loadLinTable(const QString& path, int tableSize);

// Where an X-FLASH write stands after a request.
struct XFlashProgress {
    enum class Step {
        Cleared,  // the clear request was answered or given up
        Block,    // a write request was answered or given up
        Finished, // no further request follows
    };
    Step step = Step::Cleared;
    int requests = 0;     // requests sent so far, the clear request included
    int acknowledged = 0; // of them, those the sensor acknowledged
    int total = 0;        // requests of the whole transfer: the clear and every block
    int barEnd = 0;       // table index of the block last sent
    int storedIndex = -1; // table index of the last block stored; -1: none yet
    // Every request of the transfer acknowledged.
    bool complete() const { return acknowledged == total; }
};

using XFlashProgressFn = std::function<void(const XFlashProgress&)>;

// Writes table (the flash words of a whole table, a multiple of 256 words:
// pages 2, 3, ...) into the X-FLASH after clearing it, calling progress after
// each request and once at the end. A block goes unacknowledged when no
// answer comes or the answer names another block; the status (not shown)
// then says "Timeout-RS-232...", else "X-FLASH-write OK: PAGE<n> ...". Three
// unacknowledged blocks in a row or a closed port end the transfer. At the
// end "X-FLASH Data successfully written!" or how many requests went
// unacknowledged is shown. Accepted when every request was acknowledged,
// NoAnswer when none was, NotTaken otherwise; Busy (nothing sent) while
// another activity, a second X-FLASH write included, holds the line.
CommandResult writeLinTable(Session& session, std::span<const uint16_t> table,
                            const XFlashProgressFn& progress = {});
// The same write for a front end that began the X-FLASH activity itself and
// ends it (the window holds the line from its file dialog on); Busy, nothing
// sent, unless that activity is in progress.
CommandResult writeLinTableHeld(Session& session, std::span<const uint16_t> table,
                                const XFlashProgressFn& progress = {});

// Reads the linearisation file at path as the table of the sensor's hardware
// type and writes it. A file that is not loaded sends nothing: its message
// becomes the status, and the result is FileError.
CommandResult writeLinTableFile(Session& session, const QString& path,
                                const XFlashProgressFn& progress = {});
