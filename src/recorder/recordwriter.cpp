// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordwriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool RecordWriter::failed() {
    reason = file.errorString();
    return false;
}

bool RecordWriter::open(const QString& path) {
    file.setFileName(path);
    complete = 0;
    unsynced = false;
    // Unbuffered: a piece that fails is not kept back to be written later.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
           failed();
}

bool RecordWriter::append(const QByteArray& text) {
    if (!file.isOpen()) return false;
    unsynced = true;
    if (file.write(text) == text.size()) {
        complete += text.size();
        return true;
    }
    failed();
    file.resize(complete);
    return false;
}

bool RecordWriter::sync() {
    if (!file.isOpen()) return false;
    if (!unsynced) return true;
    unsynced = false;
    // Only the data and the file length need to reach the disk; the file's
    // times may follow later.
    if (::fdatasync(file.handle()) == 0) return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool RecordWriter::close() {
    if (!file.isOpen()) return true;
    const bool synced = sync();
    file.close();
    return synced;
}
