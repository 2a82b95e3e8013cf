// SPDX-License-Identifier: GPL-3.0-or-later
// Files the console reads (the settings file, parameter files, the
// linearisation table whole; record files line by line): taken only when the
// path leads to a regular file, and never read beyond a limit, so that a FIFO,
// a device or a huge file, chosen by mistake or put in place by someone else,
// neither blocks the console nor fills its memory.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

enum ReadFileError {
    ReadErrOpen = -1,     // missing, no permission, or a read error
    ReadErrNotFile = -2,  // a folder, a FIFO, a device, a socket
    ReadErrTooLarge = -3, // longer than the limit
};

// Opens file for reading, without waiting, when path leads to a regular
// file. 0 on success; otherwise ReadErrOpen or ReadErrNotFile and file closed.
int openRegularFile(const QString& path, QFile& file);
// The whole file into text, when it is a regular file of at most maxBytes.
// 0 on success; otherwise a negative ReadFileError and text unchanged.
int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text);
// Why a file was refused, in words; for ReadErrOpen the system's reason, so
// call it right after the call that failed.
QString readFileErrorText(int error);
