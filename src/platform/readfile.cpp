// SPDX-License-Identifier: GPL-3.0-or-later
#include "readfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const QString& path, QFile& file) {
    // Opened without waiting: a FIFO without a writer would otherwise hold
    // the console in open() for good.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadErrOpen;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadErrOpen;
    }
    // The type of what was opened, not of what the path named a moment before.
    // A regular file reads the same with O_NONBLOCK set.
    struct stat opened {};
    const int result = ::fstat(fd, &opened) != 0 ? ReadErrOpen
                       : S_ISREG(opened.st_mode) ? 0
                                                 : ReadErrNotFile;
    if (result != 0) file.close();
    return result;
}

int readRegularFile(const QString& path, qint64 maxBytes, QByteArray& text) {
    QFile file;
    if (const int opened = openRegularFile(path, file); opened != 0) return opened;
    // One byte more than allowed tells a file at the limit from a longer one,
    // also when the file grows while it is read.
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
    default:
        return QString::fromLocal8Bit(std::strerror(errno));
    }
}
