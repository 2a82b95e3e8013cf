// SPDX-License-Identifier: GPL-3.0-or-later
#include "activity.h"

#include "hooks.h"

namespace {
// Holds the running activity in one variable, stored before the hook is called, so a listener
// reading currentActivity sees the new value.
Activity running = Activity::Idle;
} // namespace

Activity currentActivity() {
    return running;
}

void setActivity(Activity activity) {
    running = activity;
    refreshCommandStates();
}

void resetActivity() {
    running = Activity::Idle;
}

void refreshCommandStates() {
    callHook(linkHooks.commandStatesChanged);
}
