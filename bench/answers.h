// SPDX-License-Identifier: GPL-3.0-or-later
// What the benches answer where the console would ask the operator, and the
// linearisation table they write into the simulated sensor.
#pragma once

#include "platform/popups.h"

#include <QFile>
#include <QString>

// Every question is answered yes (a record file is overwritten); the file
// dialog is answered with the table file.
struct BenchAnswers : PopupSeam {
    QString table;
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return table;
    }
};

// A full linearisation table of 2048 values.
inline bool writeTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < 2048; ++i)
        file.write(QByteArray::number(i % 200 - 100) + '\n');
    return true;
}
