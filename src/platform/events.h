// SPDX-License-Identifier: GPL-3.0-or-later
// Time and event processing. Every wait of the program goes through
// sleepUntil(): it sleeps in the event loop until an event arrives or the
// deadline passes, so a wait on a silent line costs no CPU.
#pragma once

#include <functional>

// Seconds on a monotonic clock; only differences mean anything.
double Timer();
// Runs every pending event and callback once, without blocking.
void ProcessSystemEvents();
// A plain delay that processes no events.
void Delay(double seconds);
// Processes events, sleeping between them, until done() is true (result true)
// or Timer() has passed deadline (result false). done() is checked first, and
// after every batch of events.
bool sleepUntil(const std::function<bool()>& done, double deadline);
