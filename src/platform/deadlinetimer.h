// SPDX-License-Identifier: GPL-3.0-or-later
// A time-out that is started anew many times a second, as the reply time-out
// of a request sent for every frame. Restarting a QTimer takes its timer out
// of the event loop's list and puts it back each time; this one leaves its
// timer running until the earliest deadline it was given and, when that
// comes, looks whether the deadline has moved on meanwhile.
#pragma once

#include "events.h"

#include <QTimer>

#include <functional>

class DeadlineTimer {
  public:
    explicit DeadlineTimer(std::function<void()> expired);
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    // expired() is called once seconds of clock's time have passed, unless
    // the timer is started again or stopped before.
    void start(double seconds, const Clock& clock);
    void stop() { armed_ = false; }
    bool isActive() const { return armed_; }

  private:
    void wake();
    void wakeAt(double at);

    std::function<void()> expired_;
    QTimer timer_;
    const Clock* clock_ = &systemClock();
    bool armed_ = false;
    double deadline_ = 0.0; // clock seconds
    double wakesAt_ = 0.0;  // when the running timer fires, clock seconds
};
