# SPDX-License-Identifier: GPL-3.0-or-later
"""The console reconnects on its own, with nobody at the window.

The simulated sensor hangs up once the link start-up is through and comes
back on a new line 3 s later. This process only sleeps meanwhile: no input
event, no accessibility client, nothing reaches the console but the line.
The console must find the device again and repeat the link start-up; what
the simulator receives shows it. Prints how long the return took.

Usage: tst_reconnect_unattended.py CONSOLE SIMULATOR
"""

import os
import sys
import time

from outside import ConsoleOnSim, Failure, run_test

# The link start-up earns nine answers (the dummy frame gets none): the line
# goes 0.1 s after the last of them.
START_UP_ANSWERS = 9
COME_BACK_MS = 3000


def quiet_environment():
    """Headless, and no session bus that an accessibility bridge could use."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def main():
    console, sim = sys.argv[1:3]
    options = ["--log-requests", "--hangup-after", str(START_UP_ANSWERS),
               "--come-back", str(COME_BACK_MS)]
    with ConsoleOnSim(console, sim, options, quiet_environment()) as run:
        first = run.requests_until("hung up", 60, "the first link start-up")
        if not first or first[0] != 0:
            raise Failure(f"the first start-up did not begin with the dummy frame: {first}")
        back, path = run.next_line(COME_BACK_MS / 1000 + 20, "the simulator's return")
        if not path.startswith("/dev/"):
            raise Failure(f"expected the new line's path, got {path!r}")
        again, stamps = [], []
        deadline = back + 60
        try:
            while len(again) < len(first):
                at, line = run.next_line(max(0.1, deadline - time.monotonic()), "")
                if line.startswith("request "):
                    again.append(int(line.split()[1]))
                    stamps.append(at)
        except Failure:
            raise Failure(f"the console did not repeat the start-up {first} on its own "
                          f"within 60 s of the line's return; it sent {again}") from None
        if again != first:
            raise Failure(f"the repeated start-up sent {again}, the first one {first}")
        print(f"line back -> first request {stamps[0] - back:.2f} s, "
              f"-> start-up's last request {stamps[-1] - back:.2f} s "
              f"({len(first)} requests, device checked every 0.5 s)", flush=True)


if __name__ == "__main__":
    run_test(main)
