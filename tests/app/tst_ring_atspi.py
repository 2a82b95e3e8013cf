# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets of the rings, read from the AT-SPI tree itself.

Starts a virtual X server and a private D-Bus session (the accessibility bus
is started on demand from it), then the real console with accessibility on,
against the simulator program. It walks the console's tree as a screen reader
does and finds rings by the label they are labelled by: each must offer its
label (the labelled-by relation) and its current entry (its name, one of the
entries of its list). A Down key sent to a ring through AT-SPI must change
the entry AT-SPI reports to the next one.

Every call has a time-out: without a bus, a display or pyatspi the test fails
with the reason instead of hanging.

Usage: tst_ring_atspi.py CONSOLE SIMULATOR
"""

import sys

from outside import Failure, accessible_console, run_test, wait_until

# Rings of the panels shown at start, of a hidden panel and of the connection
# panel, by their labels.
LABELS = ("Evaluation mode", "Polarity", "Threshold mode", "Baud rate")
CHANGED = "Evaluation mode"
KEY_DOWN = 0xFF54  # X keysym of the Down key
WHOLE_TEST_SECONDS = 240


def rings_by_label(pyatspi, root):
    """Every combo box under root, keyed by the names of its labels."""
    rings = {}
    stack = [root]
    while stack:
        node = stack.pop()
        for child in node:
            if child is None:
                continue
            if child.getRole() == pyatspi.ROLE_COMBO_BOX:
                for relation in child.getRelationSet():
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                        for i in range(relation.getNTargets()):
                            rings.setdefault(relation.getTarget(i).name, child)
            else:
                stack.append(child)
    return rings


def entries(pyatspi, ring):
    """The entry texts of a ring's list, in order."""
    for child in ring:
        if child is not None and child.getRole() == pyatspi.ROLE_LIST:
            return [item.name for item in child]
    raise Failure(f"ring {ring.name!r} offers no list of entries")


def check_ring(pyatspi, rings, label):
    ring = rings.get(label)
    if ring is None:
        raise Failure(f"no ring is labelled by {label!r}; labels found: {sorted(rings)}")
    listed = entries(pyatspi, ring)
    if ring.name == label or ring.name not in listed:
        raise Failure(f"ring {label!r} reports {ring.name!r}, not one of its entries {listed}")
    return ring, listed


def check_change(pyatspi, ring, listed):
    before = listed.index(ring.name)
    if before + 1 >= len(listed):
        raise Failure(f"ring {CHANGED!r} starts at its last entry; cannot step down")
    if not ring.queryComponent().grabFocus():
        raise Failure(f"ring {CHANGED!r} refused the focus")
    wait_until(lambda: ring.getState().contains(pyatspi.STATE_FOCUSED), 10,
               f"ring {CHANGED!r} never got the focus")
    pyatspi.Registry.generateKeyboardEvent(KEY_DOWN, None, pyatspi.KEY_SYM)
    wait_until(lambda: ring.name == listed[before + 1], 10,
               f"after Down, ring {CHANGED!r} still reports {ring.name!r}, "
               f"not {listed[before + 1]!r}")


def main():
    with accessible_console(*sys.argv[1:3], WHOLE_TEST_SECONDS) as (pyatspi, app):
        rings = {}

        def all_rings_there():
            rings.update(rings_by_label(pyatspi, app))
            return all(label in rings for label in LABELS)

        wait_until(all_rings_there, 60,
                   f"rings labelled {LABELS} not all found; found {sorted(rings)}")
        for label in LABELS:
            ring, listed = check_ring(pyatspi, rings, label)
            print(f"{label}: {ring.name!r}", flush=True)
        check_change(pyatspi, *check_ring(pyatspi, rings, CHANGED))
        print(f"{CHANGED} after Down: {rings[CHANGED].name!r}", flush=True)


if __name__ == "__main__":
    run_test(main)
