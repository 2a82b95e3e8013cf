// SPDX-License-Identifier: GPL-3.0-or-later
#include "refreshpace.h"

#include <utility>

RefreshPace::RefreshPace(std::function<void()> refresh, double interval, const Clock& clock)
    : refresh_(std::move(refresh)), interval_(interval), clock_(clock) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
}

void RefreshPace::request() {
    if (timer_.isActive()) return;
    // lastRun_ starts at -1e300, so the first request is always due and runs at once.
    const double due = lastRun_ + interval_;
    const double now = clock_.now();
    if (now >= due)
        run();
    else
        timer_.start(clock_.milliseconds(due - now));
}

void RefreshPace::flush() {
    if (timer_.isActive()) run();
}

void RefreshPace::run() {
    timer_.stop();
    // Taken before the callback, so a request made from inside refresh_ finds the interval just
    // begun and starts the timer instead of recursing.
    lastRun_ = clock_.now();
    refresh_();
}
