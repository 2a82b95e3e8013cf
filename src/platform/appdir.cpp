// SPDX-License-Identifier: GPL-3.0-or-later
#include "appdir.h"

ProgramPaths paths;

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

void setProjectDir(const QString& dir) {
    overrideDir() = dir;
}

QString GetProjectDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeDir).isWritable()) return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString MakePathname(const QString& dir, const QString& fileName) {
    return QDir(dir).filePath(fileName);
}
