// SPDX-License-Identifier: GPL-3.0-or-later
#include "appdir.h"

#include "renewable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Picks the folder that holds the program's settings and records. GetProjectDir() takes the
// override if one is set, then the executable's folder if it passes the tests, then the user's
// data folder. programFolderNote() repeats those tests in the same order, so its text appears just
// when distrust alone ruled the executable's folder out. Both settable folders are shared static
// strings, empty until set, and nothing else is remembered: a later call can answer differently
// once a folder's rights change.
QString& overrideDir() {
    static QString dir;
    return dir;
}

QString& executableFolder() {
    static QString dir;
    return dir;
}

QString exeFolder() {
    return executableFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                        : executableFolder();
}

// The user's private group: the primary group, named as the user, with no
// other member. Its write access reaches no one else.
bool isPrivateGroup(gid_t gid, uid_t uid) {
    // A failed lookup of the user or the group counts as not private, so the caller then distrusts
    // the folder.
    const passwd* user = getpwuid(uid);
    if (!user || user->pw_gid != gid) return false;
    const QByteArray name(user->pw_name);
    const group* grp = getgrgid(gid);
    // name is a QByteArray, so this compares the characters; two plain char pointers would compare
    // addresses.
    if (!grp || name != grp->gr_name) return false;
    // The member list ends with a null pointer. The user may be listed in it; one other name is
    // enough to refuse.
    for (char** member = grp->gr_mem; *member; ++member)
        if (name != *member) return false;
    return true;
}

QString dataFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

bool portableFolder(const QString& exeDir) {
    return QFileInfo(exeDir).isWritable() && !isSystemFolder(exeDir);
}
} // namespace

void setProjectDir(const QString& dir) {
    overrideDir() = dir;
}

void setExecutableFolder(const QString& dir) {
    executableFolder() = dir;
}

bool isSystemFolder(const QString& dir) {
    // Cleaning first makes /opt/../usr/bin compare as /usr/bin. The slash added in the prefix test
    // keeps a folder such as /usrdata from matching /usr.
    const QString path = QDir::cleanPath(dir);
    for (const char* system : {"/usr", "/bin", "/sbin"})
        if (path == QLatin1String(system) || path.startsWith(QLatin1String(system) + '/'))
            return true;
    return false;
}

QString folderDistrust(const QString& dir, uid_t uid) {
    struct stat info {};
    // stat() follows a symbolic link, so the owner and mode tested below are those of the folder
    // it leads to.
    if (stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("is not a folder");
    if (info.st_uid != uid && info.st_uid != 0) return QStringLiteral("belongs to another user");
    if (info.st_mode & S_IWOTH) return QStringLiteral("may be written by other users");
    // Mode 0775 passes here if the group is the user's private one; mode 0777 was already refused
    // above, whatever the group.
    if ((info.st_mode & S_IWGRP) && !isPrivateGroup(info.st_gid, uid))
        return QStringLiteral("may be written by the other members of its group");
    return {};
}

QString GetProjectDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    const QString exeDir = exeFolder();
    // Root may write into /usr/bin, but the package manager owns it: settings
    // and records of a system-wide install go to the user's data folder, as
    // do those of a folder that other users could fill with their own.
    if (portableFolder(exeDir) && folderDistrust(exeDir, getuid()).isEmpty()) return exeDir;
    return dataFolder();
}

QString programFolderNote() {
    if (!overrideDir().isEmpty()) return {};
    const QString exeDir = exeFolder();
    if (!portableFolder(exeDir)) return {};
    const QString why = folderDistrust(exeDir, getuid());
    if (why.isEmpty()) return {};
    // One arg() call with three texts fills the places in a single pass, so a folder name that
    // contains %2 is left as it is.
    return QStringLiteral("The settings file and the com<n> port entries are taken from %1, "
                          "not from the program's folder %2: that folder %3.")
        .arg(QDir::toNativeSeparators(dataFolder()), QDir::toNativeSeparators(exeDir), why);
}

QString MakePathname(const QString& dir, const QString& fileName) {
    return QDir(dir).filePath(fileName);
}

ProgramPaths& programPaths() {
    return currentObject<ProgramPaths>();
}

ProgramPaths& renewProgramPaths() {
    return renewObject<ProgramPaths>();
}
