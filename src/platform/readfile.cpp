// SPDX-License-Identifier: GPL-3.0-or-later
#include "readfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const QString& path, int flags, QFile& file) {
    // Opened without waiting: a FIFO without a writer would otherwise hold
    // the console in open() for good.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return (flags & O_NOFOLLOW) && errno == ELOOP ? ReadErrLink : ReadErrOpen;
    // The type of what was opened, not of what the path named a moment before.
    struct stat opened {};
    const int error = ::fstat(fd, &opened) != 0  ? ReadErrOpen
                      : !S_ISREG(opened.st_mode) ? ReadErrNotFile
                                                 : 0;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    const QIODevice::OpenMode mode = (flags & O_ACCMODE) == O_RDONLY   ? QIODevice::ReadOnly
                                     : (flags & O_ACCMODE) == O_WRONLY ? QIODevice::WriteOnly
                                                                       : QIODevice::ReadWrite;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadErrOpen;
    }
    return 0;
}

int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text, struct stat* opened) {
    QFile file;
    if (const int error = openRegularFile(path, O_RDONLY, file); error != 0) return error;
    if (opened && ::fstat(file.handle(), opened) != 0) return ReadErrOpen;
    // A regular file reads the same with O_NONBLOCK set. One byte more than
    // allowed tells a file at the limit from a longer one, also when the file
    // grows while it is read.
    QByteArray read = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) return ReadErrOpen;
    if (read.size() > maxBytes) return ReadErrTooLarge;
    text = std::move(read);
    return 0;
}

QString readFileErrorText(int error) {
    switch (error) {
    case ReadErrNotFile:
        return QStringLiteral("not a regular file");
    case ReadErrTooLarge:
        return QStringLiteral("too large");
    case ReadErrLink:
        return QStringLiteral("a symbolic link");
    default:
        return QString::fromLocal8Bit(std::strerror(errno));
    }
}
