// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordwriter.h"

#include "platform/events.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

bool RecordWriter::failed() {
    reason = file.errorString();
    return false;
}

bool RecordWriter::open(const QString& path) {
    file.setFileName(path);
    complete = 0;
    unsyncedSince = -1;
    // A new file only: in a folder others can write, a link put in place of
    // the removed file would otherwise lead the rows into a file of their
    // choice. Unbuffered: a piece that fails is not kept back to be written
    // later.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) || failed();
}

bool RecordWriter::append(const QByteArray& text) {
    if (!file.isOpen()) return false;
    if (unsyncedSince < 0) unsyncedSince = Timer();
    if (file.write(text) == text.size()) {
        complete += text.size();
        return true;
    }
    failed();
    file.resize(complete);
    return false;
}

// The path names no file any more (removed, or renamed away), or another
// file than the one open (renamed away and replaced).
bool RecordWriter::stillAtPath() {
    struct stat atPath {};
    struct stat written {};
    if (::fstat(file.handle(), &written) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (::stat(QFile::encodeName(file.fileName()).constData(), &atPath) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (atPath.st_dev == written.st_dev && atPath.st_ino == written.st_ino) return true;
    reason = systemReason(ESTALE);
    return false;
}

bool RecordWriter::sync() {
    if (!file.isOpen()) return false;
    if (unsyncedSince >= 0) {
        unsyncedSince = -1;
        // Only the data and the file length need to reach the disk; the
        // file's times may follow later.
        if (::fdatasync(file.handle()) != 0) {
            reason = systemReason(errno);
            return false;
        }
    }
    return stillAtPath();
}

double RecordWriter::syncDue() const {
    return unsyncedSince < 0 ? std::numeric_limits<double>::infinity() : unsyncedSince + kSyncDelay;
}

bool RecordWriter::syncIfDue() {
    return Timer() < syncDue() || sync();
}

bool RecordWriter::close() {
    if (!file.isOpen()) return true;
    const bool synced = sync();
    file.close();
    return synced;
}
