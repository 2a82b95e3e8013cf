// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration panel against the simulated sensor: fresh panels and
// calibration state per test, the requests the sensor took, and the operator's
// clicks, also those made while a measurement run is going.
#pragma once

#include "calibration/calstate.h"
#include "calibration/xflash.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace calfx {
using Words = std::array<uint16_t, 16>;

inline bool isMeasurement(const QByteArray& r) {
    return requestWord(r, 2) == CmdMeasure;
}

// "command/argument" of every request but the dummy frames and the
// measurement requests of the runs.
inline QStringList commands(const QList<QByteArray>& requests) {
    QStringList out;
    for (const QByteArray& r : requests)
        if (requestWord(r, 2) != CmdDummy && !isMeasurement(r))
            out << QString("%1/%2").arg(requestWord(r, 2)).arg(requestWord(r, 4));
    return out;
}

inline QString statusLine() {
    return forms().main.STATUSLINE->text();
}

// A measurement frame of an object measured at mvalue pixels.
inline Words measuredAt(uint16_t mvalue) {
    return {300, uint16_t(300 + mvalue), mvalue, 0, 0, 512, 0, 2, 0, 0, 11, 0, 0, 0, 0, 22};
}

// Answers the file dialog with a path (an empty one cancels) and keeps what it asked.
struct FileAnswer : PopupSeam {
    QString path;
    QStringList asked; // dir, default name, mask, title of each dialog
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return false; }
    QString fileSelect(const QString& dir, const QString& name, const QString& mask,
                       const QString& title, FileSelectMode) override {
        asked << dir << name << mask << title;
        return path;
    }
};
} // namespace calfx

struct CalFixture : SimFixture {
    std::unique_ptr<QObject> watchers; // owns the request watchers of a test

    void startCalibration() {
        start();
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        sim->clearRequests();
        renewCalibration();
        sensor().live = LiveValues{};
        watchers = std::make_unique<QObject>();
    }
    void stopCalibration() {
        watchers.reset();
        setPopupSeam(nullptr);
        stop();
        DiscardPanels(); // every test starts from the panels as loaded
    }

    // Calls act(request) for every request the sensor takes, from the event
    // loop once the request has been taken (as a click would come in).
    void onRequest(std::function<void(const QByteArray&)> act, QObject* owner = nullptr) {
        QObject::connect(
            sim.get(), &SensorSim::requestReceived, owner ? owner : watchers.get(),
            [act](const QByteArray& r) { QTimer::singleShot(0, [act, r] { act(r); }); });
    }
    // Calls act(request) before the sensor answers it (to silence it, say).
    void beforeAnswer(std::function<void(const QByteArray&)> act) {
        QObject::connect(sim.get(), &SensorSim::requestReceived, watchers.get(), act);
    }

    // Sleeps in the event loop until the measurement run a step started has
    // ended and the clicks made during it have taken their turn.
    static void untilRunEnded() {
        QVERIFY(sleepUntil(
            [] { return !calibration().runLive && sensor().activity() == Activity::Idle; },
            Timer() + 30));
    }

    // Ticks step check box k (0 or 1) with the object measured at mvalue in
    // the beam, and clicks accept k once the run has asked for two frames.
    void measureObject(int k, uint16_t mvalue) {
        sim->model().scriptedMeasurements.assign(8, calfx::measuredAt(mvalue));
        auto frames = std::make_shared<int>(0);
        auto clicked = std::make_shared<bool>(false);
        QPushButton* accept =
            k == 0 ? forms().calib.ButtonAcceptObject1 : forms().calib.ButtonAcceptObject2;
        QObject step;
        onRequest(
            [frames, clicked, accept](const QByteArray& r) {
                if (!calfx::isMeasurement(r) || ++*frames < 2 || *clicked) return;
                *clicked = true;
                accept->click();
            },
            &step);
        (k == 0 ? forms().calib.CheckStep1 : forms().calib.CheckStep2)->click();
        untilRunEnded();
    }
};
