// SPDX-License-Identifier: GPL-3.0-or-later
// Files the console reads whole (the settings file, parameter files, the
// linearisation table): taken only when the path leads to a regular file, and
// never read beyond a limit, so that a FIFO, a device or a huge file, chosen
// by mistake or put in place by someone else, neither blocks the console nor
// fills its memory.
#pragma once

#include <QByteArray>
#include <QString>

enum ReadFileError {
    ReadErrOpen = -1,     // missing, no permission, or a read error
    ReadErrNotFile = -2,  // a folder, a FIFO, a device, a socket
    ReadErrTooLarge = -3, // longer than the limit
};

struct stat;

// The whole file into text, when it is a regular file of at most maxBytes.
// 0 on success; otherwise a negative ReadFileError and text unchanged. When
// opened is given, it receives the status of the file that was read (its
// owner and mode), taken from the open file rather than from its path.
int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text,
                    struct stat* opened = nullptr);
