// SPDX-License-Identifier: GPL-3.0-or-later
#include "signals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of a socket pair: onSignal writes to [1] and the notifier in the event loop reads
// from [0]. Both stay -1 until socketpair succeeds, and the handlers are installed only after
// that.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop does the rest.
void onSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void closeOnTerminationSignals(QWidget* mainPanel) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, mainPanel);
    QObject::connect(notifier, &QSocketNotifier::activated, mainPanel, [mainPanel] {
        char byte;
        // Takes the byte out, or the notifier would fire again for the same signal; which signal
        // it was makes no difference.
        [[maybe_unused]] auto n = ::read(signalPipe[0], &byte, 1);
        mainPanel->close();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &action, nullptr);
}
