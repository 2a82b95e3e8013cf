// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensor.h"

#include "platform/renewable.h"

// After renewSensor() this returns the new session, so fetch it afresh.
Session& sensor() {
    return currentObject<Session>();
}

Session& renewSensor() {
    return renewObject<Session>();
}
