// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruptions.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe a signal handler writes the signal's number into; the event loop
// reads it.
int wakePipe[2] = {-1, -1};
QPointer<QSocketNotifier> notifier;
QList<Interruptions*> listeners;
void (*endingAction)() = nullptr;

extern "C" void onSignal(int signal) {
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// No one to stop: the program ends by the signal, as it would have without
// a handler, so that a shell or a service manager sees why.
[[noreturn]] void endBy(int signal) {
    if (endingAction) endingAction();
    handle(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal); // the signal was blocked: end with the status a shell gives it
}

void takeSignals() {
    char bytes[16];
    int last = 0;
    for (ssize_t n; (n = ::read(wakePipe[0], bytes, sizeof bytes)) > 0;)
        last = bytes[n - 1];
    if (last == 0) return;
    if (listeners.isEmpty()) endBy(last);
    for (Interruptions* listener : QList<Interruptions*>(listeners))
        emit listener->interrupted();
}

// The pipe, its notifier (owned by the application) and the handlers, once.
void watchSignals() {
    if (notifier) return;
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier =
        new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier.data(), &QSocketNotifier::activated, notifier.data(), takeSignals);
    handle(SIGINT, onSignal);
    handle(SIGTERM, onSignal);
}
} // namespace

void catchInterruptions(void (*beforeEnd)()) {
    endingAction = beforeEnd;
    watchSignals();
}

Interruptions::Interruptions() {
    watchSignals();
    listeners.append(this);
}

Interruptions::~Interruptions() {
    listeners.removeOne(this);
}
