// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensor.h"

#include <QCoreApplication>

#include <memory>

namespace {
std::unique_ptr<Session>& current() {
    static std::unique_ptr<Session> session;
    return session;
}
} // namespace

Session& sensor() {
    return current() ? *current() : renewSensor();
}

Session& renewSensor() {
    // Gone with the application, before the serial services it uses.
    static const bool dropped = [] {
        qAddPostRoutine([] { current().reset(); });
        return true;
    }();
    Q_UNUSED(dropped);
    current().reset();
    current() = std::make_unique<Session>();
    return *current();
}
