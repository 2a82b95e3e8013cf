// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"
#include "readfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int readIniFile(const QString& path, QByteArray& text) {
    return readRegularFile(path, kIniFileMaxBytes, text) < 0 ? IniErrOpen : 0;
}

namespace {

// An existing target must open for reading and writing; a missing one must
// be creatable. The check leaves an existing file as it is.
bool targetWritable(const QString& path) {
    QFile target(path);
    if (target.exists()) return target.open(QIODevice::ReadWrite);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    target.close();
    return target.remove();
}

// Whether the folder has an entry of this name, a link included whether or
// not it leads anywhere.
bool nameInUse(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

// Creates the first free "ini$$<n>.TMP" (n = 0 ... 999) in the folder. The
// create is exclusive, so it never follows a link of that name; a name taken
// by anything, a dangling link too, passes on to the next one.
bool createTempFile(const QString& folder, QFile& temp) {
    for (int n = 0; n < 1000; ++n) {
        temp.setFileName(folder + QStringLiteral("/ini$$%1.TMP").arg(n));
        if (temp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
        if (!nameInUse(temp.fileName())) return false;
    }
    return false;
}

// Writes and flushes the whole text to disk, so that the rename never puts a
// half-written file in place of the old one.
bool writeDurably(QFile& file, const QByteArray& text) {
    const bool ok = file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

// Makes the rename itself survive a crash; failure only costs durability.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int writeIniFile(const QString& path, const QByteArray& text) {
    if (!targetWritable(path)) return IniErrOpen;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QFile temp;
    if (!createTempFile(folder, temp)) return IniErrTemp;
    if (!writeDurably(temp, text)) {
        temp.remove();
        return IniErrWrite;
    }
    if (target.exists()) temp.setPermissions(target.permissions());
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        temp.remove();
        return IniErrRename;
    }
    syncFolder(folder);
    return 0;
}
