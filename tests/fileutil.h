// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes for tests.
#pragma once

#include <QFile>
#include <QTest>

// A file that cannot be opened reads as a marker text, not as empty bytes; a failed write marks
// the test failed but returns to the caller.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}
