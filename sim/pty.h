// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-terminal that stands for the serial line, and the com<n> link
// through which the console finds it.
#pragma once

#include <QByteArray>
#include <QString>

namespace qmsim {

// The simulator owns the master. It also keeps one descriptor of the slave
// open, set raw: the console may close and re-open the slave as often as it
// likes without the master ever reading end-of-file or EIO, and the slave's
// terminal settings (the console's baud rate) stay readable at any time.
class Pty {
  public:
    Pty() = default;
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    ~Pty() { close(); }

    bool open(QString* error);
    void close();
    bool isOpen() const { return masterFd >= 0; }
    int masterDescriptor() const { return masterFd; }
    QString slavePath() const { return path; }
    // The baud rate the console set on the slave; 0 when unknown.
    long baudRate() const;
    // How many bytes the console wrote that the master has not read yet,
    // waiting up to waitMs for the first (the kernel hands written bytes
    // over to the master a moment after the write).
    int unread(int waitMs) const;
    // Everything waiting on the master. ok is false when the master failed.
    QByteArray readAll(bool* ok);
    // Writes without blocking; returns the number of bytes taken.
    qsizetype write(const QByteArray& bytes);

  private:
    int masterFd = -1;
    int slaveFd = -1;
    QString path;
};

// DIR/com<n> as a symlink to the slave. Only a link this object made is ever
// replaced or removed; a link left dangling into /dev/pts by an earlier
// simulator is taken as stale and replaced; anything else is refused.
class PortLink {
  public:
    PortLink() = default;
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;
    ~PortLink() { remove(); }

    bool create(const QString& dir, int port, const QString& target, QString* error);
    // Points the link at a new slave, atomically (the console never sees
    // the name missing).
    bool retarget(const QString& target, QString* error);
    void remove();
    bool isBound() const { return !linkPath.isEmpty(); }
    QString path() const { return linkPath; }

  private:
    bool stillOurs() const;

    QString linkPath;
    QString linkTarget;
};

} // namespace qmsim
