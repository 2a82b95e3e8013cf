// SPDX-License-Identifier: GPL-3.0-or-later
// The record file while a recording writes it: every piece is handed to the
// system as it comes, and sync() puts what was handed over onto the disk, so
// that a crash of the console or a loss of power costs at most the row that
// was being taken. Any failure (disk full, file too large, device error) is
// reported, never passed over.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class RecordWriter {
  public:
    // Creates the file, or empties it; false when it cannot be opened for
    // writing (no such folder, no permission).
    bool open(const QString& path);
    // Writes the text straight to the system; false when not all of it
    // could be written, and then the file is cut back to what it held before,
    // so that it never ends in half a row.
    bool append(const QByteArray& text);
    // Puts everything appended so far onto the disk; false on failure.
    bool sync();
    // Syncs and closes; false when the last sync failed.
    bool close();
    bool isOpen() const { return file.isOpen(); }
    // The system's reason for the last failure.
    QString errorString() const { return reason; }

  private:
    bool failed();

    QFile file;
    QString reason;
    qint64 complete = 0; // bytes of the pieces written whole
    bool unsynced = false;
};
