// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the INI text format (the settings and parameter files): the
// whole text read at once, and a file replaced durably, so that a failed
// write never loses the old file. The format itself is the core's.
#pragma once

#include <QByteArray>
#include <QString>

// Error codes of the file operations.
enum IniError {
    IniErrOpen = -1,   // the target cannot be opened, created or read
    IniErrTemp = -2,   // no free temporary name, or it cannot be created
    IniErrWrite = -3,  // writing or flushing the temporary file failed
    IniErrRename = -4, // the temporary file cannot replace the target
};

// A settings file is a few thousand bytes, a parameter file a few hundred:
// anything longer is not read at all.
constexpr qint64 kIniFileMaxBytes = 1 << 20;

// The whole file into text. 0 on success; IniErrOpen when the file cannot be
// opened or read, is not a regular file or is longer than kIniFileMaxBytes.
int readIniFile(const QString& path, QByteArray& text);
// Replaces the file by text through a temporary file "ini$$<n>.TMP" in the
// same folder, flushed to disk and renamed over the target in one step. 0 on
// success; negative on failure, the old file then unchanged.
int writeIniFile(const QString& path, const QByteArray& text);
