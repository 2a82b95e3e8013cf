// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

// The program's directory: the executable's folder when this user may write
// it and no one else may (a portable install), otherwise the per-user
// application data folder, created on demand, so that settings are never
// silently lost and no other user can supply the settings or the com<n>
// entries that choose the sensor's port.
QString GetProjectDir();
// A folder of the system's own programs (/usr/..., /bin, /sbin): never the
// program's directory, even for a user who may write there.
bool isSystemFolder(const QString& dir);
// Why dir may not hold the files of the user uid, in words for the operator
// ("belongs to another user", "may be written by other users", ...); empty
// when it may: the folder belongs to the user or root and only the user may
// write it, or also the user's own private group (as under a umask of 002).
QString folderDistrust(const QString& dir, uid_t uid);
// When the executable's folder was passed over for another user's reach: which
// folder holds the program's files instead, and why; otherwise empty.
QString programFolderNote();
// Tests point the program at a folder of their own.
void setProjectDir(const QString& dir);
// A helper program installed apart from the program it serves (in a libexec
// folder) takes that program's folder as its executable's folder.
void setExecutableFolder(const QString& dir);
QString MakePathname(const QString& dir, const QString& fileName);

// The program's files: its directory, the start folder of every file dialog,
// the settings file and the default record file.
struct ProgramPaths {
    QString dir_name;
    QString proj_dir;
    QString appini_pathname;
    QString rec_fname;
};
// The window's program files; one is made on first use.
ProgramPaths& programPaths();
// Replaces them with fresh, empty ones and returns them.
ProgramPaths& renewProgramPaths();
