// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensor.h"

#include <memory>

namespace {
std::unique_ptr<Session>& current() {
    static std::unique_ptr<Session> session;
    return session;
}
} // namespace

Session& sensor() {
    if (!current()) current() = std::make_unique<Session>();
    return *current();
}

Session& renewSensor() {
    current().reset();
    current() = std::make_unique<Session>();
    return *current();
}
