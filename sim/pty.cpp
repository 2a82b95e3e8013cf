// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qmsim {

namespace {

// Provides the simulator's end of a serial line as a pseudo-terminal and keeps a symlink to its
// slave. Pty::open creates the pair, sets it raw and records the slave's path, which callers hand
// to PortLink::create, or to retarget when a new pair replaces the old one. PortLink remembers the
// link's path and target, and stillOurs compares both with the disk before a link is re-pointed or
// removed. Error texts are built from errno, so they must be made before any clean-up call that
// could change it.
QString systemError(const QString& what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// Raw mode keeps the terminal layer from echoing bytes or translating line ends and control
// characters, which would corrupt binary frames. The speed set here is what baudRate reports until
// the other side chooses its own.
bool makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// The B constants are codes, not necessarily numbers of baud, hence the table. A speed not listed
// gives 0, the same answer as an unreadable line.
long speedToBaud(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    case B921600:
        return 921600;
    default:
        return 0;
    }
}

QString readLink(const QString& link) {
    const QByteArray name = QFile::encodeName(link);
    char buffer[4096];
    // readlink writes no terminating zero, so the length n has to go along with the buffer.
    const ssize_t n = ::readlink(name.constData(), buffer, sizeof buffer - 1);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

} // namespace

bool Pty::open(QString* error) {
    close();
    masterFd = posix_openpt(O_RDWR | O_NOCTTY);
    char name[256] = {};
    // The chain stops at the first failing call, which leaves errno describing that call for the
    // message below.
    const bool ok = masterFd >= 0 && fcntl(masterFd, F_SETFD, FD_CLOEXEC) == 0 &&
                    fcntl(masterFd, F_SETFL, O_NONBLOCK) == 0 && grantpt(masterFd) == 0 &&
                    unlockpt(masterFd) == 0 && ptsname_r(masterFd, name, sizeof name) == 0;
    if (ok) slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (!ok || slaveFd < 0 || !makeRaw(slaveFd) || !makeRaw(masterFd)) {
        // The message comes before close(), whose system calls could overwrite errno.
        if (error) *error = systemError(QStringLiteral("cannot create a pseudo-terminal"));
        close();
        return false;
    }
    path = QFile::decodeName(name);
    return true;
}

void Pty::close() {
    if (slaveFd >= 0) ::close(slaveFd);
    if (masterFd >= 0) ::close(masterFd);
    // Resetting both descriptors lets close() run again, from open() or the destructor, without
    // closing a number that has since been reused.
    slaveFd = masterFd = -1;
    path.clear();
}

long Pty::baudRate() const {
    termios t{};
    if (slaveFd < 0 || tcgetattr(slaveFd, &t) != 0) return 0;
    return speedToBaud(cfgetospeed(&t));
}

int Pty::unread(int waitMs) const {
    if (masterFd < 0) return 0;
    pollfd readable{masterFd, POLLIN, 0};
    // The result is not needed: after a timeout FIONREAD simply reports 0. A waitMs of 0 only
    // looks, and a negative one waits without limit.
    poll(&readable, 1, waitMs);
    int count = 0;
    return ioctl(masterFd, FIONREAD, &count) == 0 ? count : 0;
}

// Reads until the master has nothing more to give. Bytes read before a failure are still returned,
// so a caller should use them even when ok is false. ok must not be null.
QByteArray Pty::readAll(bool* ok) {
    QByteArray bytes;
    *ok = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, int(n));
            continue;
        }
        // A signal interrupted the read before any data came; that is no failure of the line.
        if (n < 0 && errno == EINTR) continue;
        *ok = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        return bytes;
    }
}

// Goes on after partial writes and interrupted calls, and stops when the queue is full or the
// master fails. A result below bytes.size() means the tail was not sent; a closed master gives 0.
qsizetype Pty::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (masterFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

bool PortLink::create(const QString& dir, int port, const QString& target, QString* error) {
    remove();
    const QString link = QStringLiteral("%1/com%2").arg(dir).arg(port);
    const QByteArray name = QFile::encodeName(link);
    struct stat st {};
    // lstat looks at the link itself, so a dangling one is found here too.
    if (::lstat(name.constData(), &st) == 0) {
        const QString old = S_ISLNK(st.st_mode) ? readLink(link) : QString();
        struct stat targetStat {};
        // stat follows the link, so it fails when the slave is gone. A link to a pseudo-terminal
        // that still exists is therefore refused, as is a plain file, for which old stays empty.
        const bool stale = old.startsWith(QStringLiteral("/dev/pts/")) &&
                           ::stat(name.constData(), &targetStat) != 0;
        if (!stale) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a stale simulator link; "
                                        "refusing to replace it")
                             .arg(link);
            return false;
        }
        ::unlink(name.constData());
    }
    if (::symlink(QFile::encodeName(target).constData(), name.constData()) != 0) {
        if (error) *error = systemError(QStringLiteral("cannot create %1").arg(link));
        return false;
    }
    // Recorded only after success: until then stillOurs is false and remove() deletes nothing.
    linkPath = link;
    linkTarget = target;
    return true;
}

bool PortLink::retarget(const QString& target, QString* error) {
    if (!stillOurs()) {
        if (error) *error = QStringLiteral("%1 was changed by someone else").arg(linkPath);
        // Giving up the path makes isBound false and keeps remove() away from what is now someone
        // else's entry.
        linkPath.clear();
        return false;
    }
    // The new link is made beside the old one, for example com3.new4711, because rename replaces a
    // name in one step only within a file system. The process id keeps two simulators from sharing
    // the name.
    const QByteArray fresh = QFile::encodeName(linkPath + QStringLiteral(".new%1").arg(getpid()));
    ::unlink(fresh.constData());
    if (::symlink(QFile::encodeName(target).constData(), fresh.constData()) != 0 ||
        ::rename(fresh.constData(), QFile::encodeName(linkPath).constData()) != 0) {
        if (error) *error = systemError(QStringLiteral("cannot re-point %1").arg(linkPath));
        ::unlink(fresh.constData());
        return false;
    }
    // Must follow the rename, or stillOurs would compare the new link with the old target and
    // disown it. On failure the old link and target both stay in force.
    linkTarget = target;
    return true;
}

void PortLink::remove() {
    if (stillOurs()) ::unlink(QFile::encodeName(linkPath).constData());
    linkPath.clear();
    linkTarget.clear();
}

bool PortLink::stillOurs() const {
    if (linkPath.isEmpty()) return false;
    struct stat st {};
    return ::lstat(QFile::encodeName(linkPath).constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
           readLink(linkPath) == linkTarget;
}

} // namespace qmsim
