// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement rate: samples per second over the arrivals of the last
// second, so that a change of the baud rate or of the sensor's cycle shows
// within a second.
#pragma once

#include <deque>

class RateMeter {
  public:
    explicit RateMeter(double windowSeconds = 1.0) : m_window(windowSeconds) {}
    // A sample arrived at t seconds (any monotonic clock).
    void add(double t);
    // Samples per second at now: the intervals between the arrivals within
    // the window; 0 with fewer than two of them.
    double rate(double now);
    void clear() { m_times.clear(); }
    double window() const { return m_window; }

  private:
    std::deque<double> m_times;
    double m_window;
};
