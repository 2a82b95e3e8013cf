// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a RUN or VIDEO that a call or a click started: the call returns
// at once, and the mode ends by itself (a stop, a time-out) in the event loop.
#pragma once

#include "link/session.h"
#include "platform/events.h"

// Sleeps in the event loop until the session is idle again; false when it is
// still busy after limit seconds.
inline bool untilIdle(const Session& session, double limit = 30.0) {
    return sleepUntil([&session] { return session.activity() == Activity::Idle; }, Timer() + limit);
}
