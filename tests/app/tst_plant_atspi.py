# SPDX-License-Identifier: GPL-3.0-or-later
"""The plant output dialog as a screen reader gets it, from the AT-SPI tree.

Starts the real console with accessibility on against the simulator program,
presses "Plant output..." through AT-SPI as assistive technology would, and
finds every field of the dialog by the label it is labelled by, with the value
it shows (the settings' defaults, as no plant settings file exists yet). The
two groups are check boxes under their titles, and the main panel's field
"Plant output state" reads "Plant output: off".

Usage: tst_plant_atspi.py CONSOLE SIMULATOR
"""

import sys

from outside import Failure, accessible_console, nodes, run_test, wait_until

# Each field's label and the value it must report.
FIELDS = {
    "Broker:": "mqtt://localhost:1883",
    "Topic prefix:": "orvan-va",
    "Gauge id:": "",
    "QoS:": "1",
    "Queue folder:": "",
    "User name:": "",
    "Password file:": "",
    "CA file:": "",
    "Client certificate:": "",
    "Client key:": "",
    "Address:": "127.0.0.1",
    "Port:": "1502",
    "Clients allowed to write:": "",
}
CHECK_BOXES = ("Publish measurements to an MQTT broker", "Serve live values over Modbus TCP",
               "Allow the teach request")
WHOLE_TEST_SECONDS = 240


def find_node(pyatspi, root, role, name):
    for node in nodes(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def value_of(pyatspi, node):
    """What a screen reader reads as the field's value."""
    role = node.getRole()
    if role == pyatspi.ROLE_COMBO_BOX:
        return node.name
    if role == pyatspi.ROLE_SPIN_BUTTON:
        return f"{node.queryValue().currentValue:.0f}"
    return node.queryText().getText(0, -1)


def fields_by_label(pyatspi, root):
    fields = {}
    for node in nodes(root):
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    fields.setdefault(relation.getTarget(i).name, node)
    return fields


def wait_for_node(pyatspi, root, role, name, seconds, what):
    """The node of role and name under root, once it is there."""
    found = None

    def there():
        nonlocal found
        found = find_node(pyatspi, root, role, name)
        return found is not None

    wait_until(there, seconds, what)
    return found


def open_dialog(pyatspi, app):
    button = wait_for_node(pyatspi, app, pyatspi.ROLE_PUSH_BUTTON, "Plant output...", 60,
                           "no button \"Plant output...\" on the main panel")
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"\"Plant output...\" offers no Press action: {names}")
    action.doAction(names.index("Press"))
    return wait_for_node(pyatspi, app, pyatspi.ROLE_DIALOG, "Plant output", 30,
                         "pressing \"Plant output...\" opened no dialog")


def check_dialog(pyatspi, dialog):
    fields = {}

    def all_there():
        fields.update(fields_by_label(pyatspi, dialog))
        return all(label in fields for label in FIELDS)

    wait_until(all_there, 30, f"fields {sorted(FIELDS)} not all labelled; found {sorted(fields)}")
    for label, expected in FIELDS.items():
        shown = value_of(pyatspi, fields[label])
        if shown != expected:
            raise Failure(f"field {label!r} reports {shown!r}, not {expected!r}")
        print(f"{label} {shown!r}", flush=True)
    for name in CHECK_BOXES:
        box = find_node(pyatspi, dialog, pyatspi.ROLE_CHECK_BOX, name)
        if box is None or not box.getState().contains(pyatspi.STATE_FOCUSABLE):
            raise Failure(f"no check box {name!r} that the keyboard reaches")
        print(f"check box {name!r}", flush=True)


def main():
    with accessible_console(*sys.argv[1:3], WHOLE_TEST_SECONDS) as (pyatspi, app):
        state = wait_for_node(pyatspi, app, pyatspi.ROLE_TEXT, "Plant output state", 60,
                              "no field \"Plant output state\" on the main panel")
        shown = value_of(pyatspi, state)
        if shown != "Plant output: off":
            raise Failure(f"the plant output state reads {shown!r}")
        check_dialog(pyatspi, open_dialog(pyatspi, app))


if __name__ == "__main__":
    run_test(main)
