// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruptions.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe a signal handler writes a byte into; the event loop reads it.
int wakePipe[2] = {-1, -1};

extern "C" void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}
} // namespace

Interruptions::Interruptions() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        emit interrupted();
    });
    handle(SIGINT, onSignal);
    handle(SIGTERM, onSignal);
}

Interruptions::~Interruptions() {
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
}
