// SPDX-License-Identifier: GPL-3.0-or-later
// Time and event processing. Every wait of the program goes through
// sleepUntil(): it sleeps in the event loop until an event arrives or the
// deadline passes, so a wait on a silent line costs no CPU. The one exception
// is Delay(), the shutdown's short pause, which by design lets no callback
// run while the console closes.
#pragma once

#include <functional>

// Seconds on a monotonic clock; only differences mean anything.
double Timer();
// Runs every pending event and callback once, without blocking.
void ProcessSystemEvents();
// A plain delay that processes no events; only the shutdown uses it.
void Delay(double seconds);
// Sleeps in the event loop for seconds: replies on the line, input, timers
// and signals are handled meanwhile, as in every wait. (A commit that arrives
// while a left-click handler pauses still runs after it: see controls.h.)
void pause(double seconds);
// Processes events, sleeping between them, until done() is true (result true)
// or Timer() has passed deadline (result false). done() is checked first, and
// after every batch of events.
bool sleepUntil(const std::function<bool()>& done, double deadline);

// The time source of a sensor session: the monotonic clock above and waits
// on it. A test replaces it to let time run faster.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds; only differences mean anything.
    virtual double now() const;
    // As sleepUntil, with the deadline in this clock's seconds.
    virtual bool sleepUntil(const std::function<bool()>& done, double deadline) const;
    // As pause.
    void pause(double seconds) const;
    // How many real milliseconds a span of this clock's seconds lasts: the
    // interval of a timer that is to fire after it.
    virtual int milliseconds(double seconds) const;
};
// The clock every session uses unless it is given another.
const Clock& systemClock();
