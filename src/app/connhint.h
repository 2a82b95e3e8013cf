// SPDX-License-Identifier: GPL-3.0-or-later
// Plain hints in the connection panel: what the operator can do when the port
// does not open or the sensor does not answer. They stand below the panel's
// buttons and leave the status texts as they are.
#pragma once

#include "platform/serialaccess.h"

#include <QString>

inline constexpr char kConnHintName[] = "CONNHINT";
inline const QString kTcpUnavailable =
    QStringLiteral("TCP/IP is not available in this version: connect the sensor over RS-232.");

// The hint after a port opening (its result) and an echo check (its result,
// or ECHO_OK when none ran): empty when there is nothing to suggest. A port
// that cannot be opened for lack of permission is explained by its access.
QString connectionHint(int openResult, int echoResult, const QString& device, long baud,
                       const SerialDeviceAccess& access, const QString& user);
// The hint for port when its opening refused the device (refusal: why).
QString refusedPortHint(int port, const QString& refusal);
// Shows text in the connection panel's hint box; empty hides it.
void showConnectionHint(const QString& text);
// The hint for the port just opened (or not) on port with baud-rate index;
// the first hint also says which folder holds the program's files when the
// program's own folder was passed over.
void showPortHint(int port, int baudIndex, int openResult, int echoResult);
// After the start-up's port set-up (openResult) and link start-up: the hint
// for a port that did not open, or else, when the box is still empty, the
// note on the folder that holds the program's files; and, once the window is
// up, a notice when this user may not open the port in use.
void showStartupHint(int port, int baudIndex, int openResult);
// What keeps this user from the port in use, for the notice at start-up: only
// when the port did not open (openResult) for want of permission, and only
// about the device it leads to; empty otherwise.
QString startupAccessHint(int port, int openResult);
// The hint box's text, empty when hidden (for tests).
QString connectionHintText();
