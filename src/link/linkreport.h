// SPDX-License-Identifier: GPL-3.0-or-later
// The lasting state of the link, as the operator's window shows it beside the
// status line and in its title: the status line is overwritten by the next
// message, this stays until the link itself changes.
#pragma once

#include <QString>

enum class LinkCondition { NotConnected, Refused, Connected };

struct LinkReport {
    LinkCondition condition = LinkCondition::NotConnected;
    QString text = QStringLiteral("Not connected — no port opened yet");
    // The device the port was opened on, as the operator knows it (the tty).
    QString device;
    // The name that leads to the device even after it was unplugged: the
    // port's com<n> entry, or the device itself.
    QString entry;
};
