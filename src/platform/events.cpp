// SPDX-License-Identifier: GPL-3.0-or-later
#include "events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

double Timer() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed() / 1e9;
}

void ProcessSystemEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Delay(double seconds) {
    if (seconds > 0) QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
}

bool sleepUntil(const std::function<bool()>& done, double deadline) {
    // The single-shot timer wakes the sleeping event loop at the deadline;
    // serial data, input and other timers wake it earlier. It is started
    // once, not again after every event, and anew only should it have
    // fired a moment before the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const double left = deadline - Timer();
        if (left < 0) return false;
        if (!wake.isActive()) wake.start(static_cast<int>(std::ceil(left * 1000.0)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void pause(double seconds) {
    sleepUntil([] { return false; }, Timer() + seconds);
}

double Clock::now() const {
    return Timer();
}

bool Clock::sleepUntil(const std::function<bool()>& done, double deadline) const {
    return ::sleepUntil(done, deadline);
}

void Clock::pause(double seconds) const {
    sleepUntil([] { return false; }, now() + seconds);
}

int Clock::milliseconds(double seconds) const {
    return int(std::ceil(std::max(0.0, seconds) * 1000.0));
}

const Clock& systemClock() {
    static const Clock clock;
    return clock;
}
