// SPDX-License-Identifier: GPL-3.0-or-later
#include "readfile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text, struct stat* opened) {
    // Opened without waiting: a FIFO without a writer would otherwise hold
    // the console in open() for good.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadErrOpen;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadErrOpen;
    }
    // The type of what was opened, not of what the path named a moment before.
    struct stat status {};
    if (::fstat(fd, &status) != 0) return ReadErrOpen;
    if (!S_ISREG(status.st_mode)) return ReadErrNotFile;
    // A regular file reads the same with O_NONBLOCK set. One byte more than
    // allowed tells a file at the limit from a longer one, also when the file
    // grows while it is read.
    QByteArray read = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) return ReadErrOpen;
    if (read.size() > maxBytes) return ReadErrTooLarge;
    text = std::move(read);
    if (opened) *opened = status;
    return 0;
}
