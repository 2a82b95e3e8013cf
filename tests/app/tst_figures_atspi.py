# SPDX-License-Identifier: GPL-3.0-or-later
"""The figures of the statistics view and of the gauge study as a screen
reader gets them, from the AT-SPI tree.

Starts the real console with accessibility on against the simulator program,
under its own virtual X server and private bus, presses "Statistics..." and
"Gauge study..." through AT-SPI as assistive technology would, and reads the
label described as "Figures" and the one described as "Result": each must be
read as the figures it shows, not as a fixed name.

Usage: tst_figures_atspi.py CONSOLE SIMULATOR
"""

import sys

from outside import Failure, accessible_console, nodes, run_test, wait_until

WHOLE_TEST_SECONDS = 240
# Button, the description of its window's figures, and what they must read
# with nothing measured yet.
WINDOWS = (
    ("Statistics...", "Figures", ("n = 0 ", "Pp = ", "Cpk = ")),
    ("Gauge study...", "Result", ("Mean: ", "Cg = 0.2 T / (6 s) = ", "Result: not defined")),
)


def wait_for(root, match, seconds, what):
    """The first node under root that match() accepts, once it is there."""
    found = []

    def there():
        found[:] = [n for n in nodes(root) if match(n)][:1]
        return bool(found)

    wait_until(there, seconds, what)
    return found[0]


def press(pyatspi, app, name):
    button = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name,
                      60, f"no button {name!r}")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"{name!r} offers no Press action: {names}")
    action.doAction(names.index("Press"))


def check_figures(pyatspi, app, button, description, expected):
    press(pyatspi, app, button)
    label = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL
                     and n.description == description, 30,
                     f"pressing {button!r} showed no label described as {description!r}")
    read = label.name
    missing = [part for part in expected if part not in read]
    if missing:
        raise Failure(f"the {description} are read as {read!r}, without {missing}")
    print(f"{description}: {read!r}", flush=True)


def main():
    with accessible_console(*sys.argv[1:3], WHOLE_TEST_SECONDS) as (pyatspi, app):
        for window in WINDOWS:
            check_figures(pyatspi, app, *window)


if __name__ == "__main__":
    run_test(main)
