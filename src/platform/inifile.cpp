// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int readIniFile(const QString& path, QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return IniErrOpen;
    text = file.readAll();
    return file.error() == QFileDevice::NoError ? 0 : IniErrOpen;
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

// Creates the first free "ini$$<n>.TMP" (n = 0 ... 999) in the folder.
bool createTempFile(const QString& folder, QFile& temp) {
    for (int n = 0; n < 1000; ++n) {
        temp.setFileName(folder + QStringLiteral("/ini$$%1.TMP").arg(n));
        if (temp.exists()) continue;
        return temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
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
