// SPDX-License-Identifier: GPL-3.0-or-later
// Files the console reads (the settings file, parameter files, the
// linearisation table whole; record files line by line): taken only when the
// path leads to a regular file, and never read beyond a limit, so that a FIFO,
// a device or a huge file, chosen by mistake or put in place by someone else,
// neither blocks the console nor fills its memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class QFile;

enum ReadFileError {
    ReadErrOpen = -1,     // missing, no permission, or a read error
    ReadErrNotFile = -2,  // a folder, a FIFO, a device, a socket
    ReadErrTooLarge = -3, // longer than the limit
    ReadErrLink = -4,     // a symbolic link, opened with O_NOFOLLOW
};

struct stat;

// Opens path with the open(2) flags given (O_RDONLY, O_WRONLY | O_CREAT, ...,
// with O_NOFOLLOW where a link must not be followed), without waiting, and
// keeps it in file only when what was opened is a regular file. A file made
// by O_CREAT gets mode 0666 less the umask. 0 on success; otherwise a
// negative ReadFileError and file closed (after ReadErrOpen, errno says why).
int openRegularFile(const QString& path, int flags, QFile& file);

// The whole file into text, when it is a regular file of at most maxBytes.
// 0 on success; otherwise a negative ReadFileError and text unchanged. When
// opened is given, it receives the status of the file that was read (its
// owner and mode), taken from the open file rather than from its path.
int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text,
                    struct stat* opened = nullptr);
// Why a file was refused, in words; for ReadErrOpen the system's reason, so
// call it right after the call that failed.
QString readFileErrorText(int error);
