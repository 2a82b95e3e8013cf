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
extern LinkReport linkReport;
void resetLinkReport();

// The sensor's model name ("ORVAN-QM-12") from its type row, else the
// series part of its identity text.
QString sensorModelName();
// Firmware version 313 as "3.13".
QString firmwareText(int softversion);

// Notes the device a port was just opened on.
void noteLinkDevice(int port);
// "Connected — <device>, <baud> Bd, <model>, firmware x.yy"
void reportConnected(long baud);
// "Sensor refused — <reason>"
void reportRefused(const QString& reason);
// "Not connected — <reason>"
void reportNotConnected(const QString& reason);
