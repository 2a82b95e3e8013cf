// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated sensor bound as com<n> in a temporary program directory, and
// the console's panels and state at their start-up defaults.
#pragma once

#include "app/shell.h"
#include "modes.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "requests.h"
#include "sensorsim.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

// The reply time-out of the sessions the tests make.
constexpr double kSuiteReplyTimeOut = 0.75;

struct SimFixture {
    QTemporaryDir dir;
    std::unique_ptr<SensorSim> sim;

    // Fresh state, panels loaded once per test program, sensor bound as com<port>.
    void start(int port = 1) {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        if (!panelsLoaded()) QVERIFY(LoadPanels());
        resetConsoleState();
        // A silent sensor is given up on sooner than on a real line, so that
        // the suite does not wait the full reply time-out each time.
        sensor().timeouts.reply = kSuiteReplyTimeOut;
        sim = std::make_unique<SensorSim>();
        QString error;
        QVERIFY2(sim->start(&error), qPrintable(error));
        QVERIFY2(sim->bind(dir.path(), port, &error), qPrintable(error));
    }

    // Opens port 1 to the sensor as after a start-up that identified it.
    static void openIdentified() {
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sensor().accepted = true;
        sensor().refreshCommandStates();
    }

    // Runs a RUN in which act() is called (as a click comes in, from the
    // event loop) once the sensor has taken measurement request `at`; the
    // run is stopped at request stopAt (or after 20). Returns the number of
    // measurement requests the sensor took, once the run has ended.
    int runWithCommandAt(int at, const std::function<void()>& act, int stopAt) {
        int measurements = 0;
        QObject watcher;
        QObject::connect(sim.get(), &SensorSim::requestReceived, &watcher,
                         [&](const QByteArray& r) {
                             if (requestWord(r, 2) != CmdMeasure) return;
                             const int n = ++measurements;
                             QTimer::singleShot(0, &watcher, [&, n] {
                                 if (n == at) act();
                                 if (n == stopAt || n > 20) sensor().requestStop();
                             });
                         });
        sensor().PushRUN();
        if (!untilIdle(sensor())) QTest::qFail("the run did not end", __FILE__, __LINE__);
        return measurements;
    }

    void stop() {
        for (int port = 1; port <= 9; ++port)
            CloseCom(port);
        sim.reset();
    }
};
