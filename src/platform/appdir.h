// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's directory: the executable's folder when it is writable (a
// portable install), otherwise the per-user application data folder, created
// on demand, so that settings are never silently lost.
QString GetProjectDir();
// A folder of the system's own programs (/usr/..., /bin, /sbin): never the
// program's directory, even for a user who may write there.
bool isSystemFolder(const QString& dir);
// Tests point the program at a folder of their own.
void setProjectDir(const QString& dir);
QString MakePathname(const QString& dir, const QString& fileName);

// The program's files: its directory, the start folder of every file dialog,
// the settings file and the default record file.
struct ProgramPaths {
    QString dir_name;
    QString proj_dir;
    QString appini_pathname;
    QString rec_fname;
};
extern ProgramPaths paths;
