// SPDX-License-Identifier: GPL-3.0-or-later
#include "deadlinetimer.h"

#include <utility>

DeadlineTimer::DeadlineTimer(std::function<void()> expired) : expired_(std::move(expired)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { wake(); });
}

void DeadlineTimer::start(double seconds, const Clock& clock) {
    clock_ = &clock;
    armed_ = true;
    deadline_ = clock.now() + seconds;
    // A running timer that fires before the deadline is left as it is.
    if (!timer_.isActive() || wakesAt_ > deadline_) wakeAt(deadline_);
}

void DeadlineTimer::wakeAt(double at) {
    wakesAt_ = at;
    timer_.start(clock_->milliseconds(at - clock_->now()));
}

void DeadlineTimer::wake() {
    if (!armed_) return; // stopped meanwhile: the timer rests
    if (clock_->milliseconds(deadline_ - clock_->now()) > 0) return wakeAt(deadline_);
    armed_ = false;
    expired_();
}
