// SPDX-License-Identifier: GPL-3.0-or-later
#include "nanotimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace qmsim {

// Wraps a one-shot timerfd in the Qt event loop. startIn arms the descriptor, and on expiry the
// notifier calls expired, which emits timeout once it has read the count. If timerfd_create fails,
// fd stays negative and both startIn and stop do nothing.
NanoTimer::NanoTimer(QObject* parent) : QObject(parent) {
    fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return;
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &NanoTimer::expired);
}

NanoTimer::~NanoTimer() {
    // Goes before the close, so that the notifier never watches a closed descriptor.
    delete notifier;
    if (fd >= 0) ::close(fd);
}

void NanoTimer::startIn(qint64 ns) {
    if (fd < 0) return;
    // A zero it_value would disarm the timer: the earliest is 1 ns.
    const qint64 wait = ns > 0 ? ns : 1;
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(wait / 1'000'000'000);
    expiry.it_value.tv_nsec = static_cast<long>(wait % 1'000'000'000);
    timerfd_settime(fd, 0, &expiry, nullptr);
}

void NanoTimer::stop() {
    if (fd < 0) return;
    const itimerspec disarm{};
    timerfd_settime(fd, 0, &disarm, nullptr);
    // With the count read away, a notification still on its way finds nothing in expired and emits
    // no timeout.
    uint64_t expirations = 0;
    (void)::read(fd, &expirations, sizeof expirations);
}

void NanoTimer::expired() {
    uint64_t expirations = 0;
    if (::read(fd, &expirations, sizeof expirations) == sizeof expirations) emit timeout();
}

} // namespace qmsim
