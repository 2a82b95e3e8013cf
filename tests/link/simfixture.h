// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated sensor bound as com<n> in a temporary program directory, and
// the console's panels and state at their start-up defaults.
#pragma once

#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "sensorsim.h"
#include "views/sensor.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The big-endian word at offset of a request.
inline uint16_t requestWord(const QByteArray& r, int offset) {
    return uint16_t(uint8_t(r[offset]) << 8 | uint8_t(r[offset + 1]));
}

// "command/argument" of every request, for comparing streams.
inline QStringList sequence(const QList<QByteArray>& requests) {
    QStringList out;
    for (const QByteArray& r : requests)
        out << QString("%1/%2").arg(requestWord(r, 2)).arg(requestWord(r, 4));
    return out;
}

// The 15 data words of a request.
inline std::array<uint16_t, 15> dataWords(const QByteArray& r) {
    std::array<uint16_t, 15> words{};
    for (int i = 0; i < 15; ++i)
        words[i] = requestWord(r, 6 + 2 * i);
    return words;
}

struct SimFixture {
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;

    // Fresh state, panels loaded once per test program, sensor bound as com<port>.
    void start(int port = 1) {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        if (!pPA) QVERIFY(LoadPanels());
        resetConsoleState();
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error), qPrintable(error));
        QVERIFY2(sim->bind(dir.path(), port, &error), qPrintable(error));
    }

    // Opens port 1 to the sensor as after a start-up that identified it.
    static void openIdentified() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sensor().accepted = true;
    }

    void stop() {
        for (int port = 1; port <= 9; ++port)
            CloseCom(port);
        sim.reset();
    }
};
