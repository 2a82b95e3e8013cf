// SPDX-License-Identifier: GPL-3.0-or-later
// A refresh of live displays at most once per interval. Data can change 160
// times a second at 115200 baud; setting every display on every change costs
// text layout and an accessibility event each time for values nobody can read
// that fast. A refresh asked for within the interval after the last one is
// held back to the end of the interval and then shows the newest state; none
// is dropped.
#pragma once

#include "platform/events.h"

#include <QTimer>

#include <functional>

class RefreshPace {
  public:
    RefreshPace(std::function<void()> refresh, double interval, const Clock& clock = systemClock());
    RefreshPace(const RefreshPace&) = delete;
    RefreshPace& operator=(const RefreshPace&) = delete;

    // The data changed: refreshes at once when the last refresh is an
    // interval old, else at the end of the interval.
    void request();
    // Runs a refresh that is held back now (a mode ended: its last state is
    // to be seen at once).
    void flush();
    bool pending() const { return timer_.isActive(); }

  private:
    void run();

    std::function<void()> refresh_;
    double interval_;
    const Clock& clock_;
    QTimer timer_;
    double lastRun_ = -1e300;
};
