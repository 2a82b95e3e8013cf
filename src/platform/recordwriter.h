// SPDX-License-Identifier: GPL-3.0-or-later
// The record file while a recording writes it: every piece is handed to the
// system as it comes, and sync() puts what was handed over onto the disk.
// Rows are synced in batches, at most kSyncDelay after they were appended,
// so that a sensor sending hundreds of frames a second never waits on the
// disk, while a crash of the console or a loss of power costs at most the
// rows of the last fraction of a second. Any failure (disk full, file too
// large, device error, the file removed or renamed) is reported, never
// passed over.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class RecordWriter {
  public:
    // The longest a row waits in the system before it is synced (seconds).
    static constexpr double kSyncDelay = 0.1;

    // Creates the file, which must not exist yet (an existing file is
    // removed before, after the overwrite question); false when it cannot be
    // created (no such folder, no permission, a file or a link of that name).
    bool open(const QString& path);
    // Writes the text straight to the system; false when not all of it
    // could be written, and then the file is cut back to what it held before,
    // so that it never ends in half a row.
    bool append(const QByteArray& text);
    // Puts everything appended so far onto the disk, and checks that the
    // file's path still leads to the file being written: rows written into a
    // file that was removed or renamed would be lost. False on failure.
    bool sync();
    // When the rows appended so far are to be synced (Timer() seconds); far
    // in the future while none wait.
    double syncDue() const;
    // sync() once syncDue() has come; true while none is due.
    bool syncIfDue();
    // Syncs and closes; false when the last sync failed.
    bool close();
    bool isOpen() const { return file.isOpen(); }
    // The system's reason for the last failure.
    QString errorString() const { return reason; }

  private:
    bool failed();
    bool stillAtPath();

    QFile file;
    QString reason;
    qint64 complete = 0;       // bytes of the pieces written whole
    double unsyncedSince = -1; // Timer() of the first piece not yet synced; -1 none
};
