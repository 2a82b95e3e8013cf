// SPDX-License-Identifier: GPL-3.0-or-later
#include "serialaccess.h"

#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A terminal device: of the kernel's tty class, or (pseudo-terminals have no
// class entry) one that opens here as a terminal.
bool isTerminalDevice(const QByteArray& path, const struct stat& info) {
    if (!S_ISCHR(info.st_mode)) return false;
    const QString kind = QStringLiteral("/sys/dev/char/%1:%2/subsystem")
                             .arg(major(info.st_rdev))
                             .arg(minor(info.st_rdev));
    if (QFileInfo(kind).canonicalFilePath().endsWith(QLatin1String("/tty"))) return true;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = isatty(fd);
    ::close(fd);
    return terminal;
}

// The groups that hold the serial ports on Debian and its relatives; joining
// any other group a device belongs to (disk, shadow, sudo) gives far more.
bool isSerialGroup(const QString& group) {
    return group == QLatin1String("dialout") || group == QLatin1String("uucp");
}

} // namespace

QString currentLoginName() {
    const passwd* entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

SerialDeviceAccess serialDeviceAccess(const QString& device) {
    SerialDeviceAccess access{device, {}, false, false};
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    if (stat(path.constData(), &info) != 0) return access;
    const group* owner = getgrgid(info.st_gid);
    access.group = owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(info.st_gid);
    access.mayOpen = ::access(path.constData(), R_OK | W_OK) == 0;
    access.terminal = isTerminalDevice(path, info);
    return access;
}

QString serialAccessHint(const QList<SerialDeviceAccess>& devices, const QString& user) {
    QStringList paths;
    QString group;
    for (const SerialDeviceAccess& d : devices) {
        if (!d.terminal) continue; // no serial port, whatever a com<n> entry says
        if (d.mayOpen) return {};
        paths << d.device;
        if (group.isEmpty() && isSerialGroup(d.group)) group = d.group;
    }
    if (paths.isEmpty()) return {};
    const QString hint = QStringLiteral("The user %1 may not open the serial ports (%2).\n\n")
                             .arg(user, paths.join(QStringLiteral(", ")));
    if (group.isEmpty())
        return hint + QStringLiteral("Ask the administrator for read and write access to them.");
    return hint + QStringLiteral("They belong to the group \"%1\", and this login session is not "
                                 "in it. Add yourself to the group once:\n\n"
                                 "    sudo adduser %2 %1\n\n"
                                 "then log out and log in again (or restart the computer), so "
                                 "that the new group takes effect.")
                      .arg(group, user);
}
