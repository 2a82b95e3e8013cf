# SPDX-License-Identifier: GPL-3.0-or-later
"""A client registered on the accessibility bus for the events a screen
reader listens for, so that the console sends them as it does to one.

It prints "listening" once its listeners are registered; on SIGTERM it
prints "heard N events" with the count per event kind and leaves. Run by
pace_bench for its cases with a registered client.
"""

import signal
import sys

# The event kinds a screen reader registers for: text, names, values,
# states, focus, caret and selection, children, windows and documents.
EVENTS = (
    "object:children-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:state-changed",
    "object:text-caret-moved",
    "object:text-changed",
    "object:text-selection-changed",
    "object:text-attributes-changed",
    "object:value-changed",
    "object:active-descendant-changed",
    "object:selection-changed",
    "object:attributes-changed",
    "object:announcement",
    "window:activate",
    "window:deactivate",
    "window:create",
    "window:destroy",
    "document:load-complete",
    "focus:",
)


def main():
    try:
        import pyatspi
        from gi.repository import GLib
    except ImportError as error:
        print(f"pyatspi is missing (python3-pyatspi): {error}", flush=True)
        return 1
    heard = {}

    def hear(event):
        heard[event.type] = heard.get(event.type, 0) + 1

    def leave():
        kinds = ", ".join(f"{kind} {n}" for kind, n in sorted(heard.items()))
        print(f"heard {sum(heard.values())} events ({kinds})", flush=True)
        pyatspi.Registry.stop()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, leave)
    pyatspi.Registry.registerEventListener(hear, *EVENTS)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
