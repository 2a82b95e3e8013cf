// SPDX-License-Identifier: GPL-3.0-or-later
#include "appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramPaths paths;

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

void setProjectDir(const QString& dir) {
    overrideDir() = dir;
}

bool isSystemFolder(const QString& dir) {
    const QString path = QDir::cleanPath(dir);
    for (const char* system : {"/usr", "/bin", "/sbin"})
        if (path == QLatin1String(system) || path.startsWith(QLatin1String(system) + '/'))
            return true;
    return false;
}

QString GetProjectDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    const QString exeDir = QCoreApplication::applicationDirPath();
    // Root may write into /usr/bin, but the package manager owns it: settings
    // and records of a system-wide install go to the user's data folder.
    if (QFileInfo(exeDir).isWritable() && !isSystemFolder(exeDir)) return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString MakePathname(const QString& dir, const QString& fileName) {
    return QDir(dir).filePath(fileName);
}
