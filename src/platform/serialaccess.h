// SPDX-License-Identifier: GPL-3.0-or-later
// Whether this user may open the serial ports at all. On Debian the serial
// devices belong to the group "dialout"; a user outside that group sees every
// open fail, and the port's error code alone does not say why.
#pragma once

#include <QList>
#include <QString>

struct SerialDeviceAccess {
    QString device; // path of the device
    QString group;  // the group that owns it
    bool mayOpen = false;
    bool terminal = true; // a character device of the terminal kind
};

// The name of the user this process runs as.
QString currentLoginName();
// May this process read and write the device, which group owns it, and is it
// a terminal (a serial port, an adapter, a pseudo-terminal).
SerialDeviceAccess serialDeviceAccess(const QString& device);
// Words a user can act on when serial terminals exist and this user may open
// none of them; empty when there is none or one may be opened. Only the
// usual serial groups (dialout, uucp) are named for joining; for devices of
// any other group the user is sent to the administrator.
QString serialAccessHint(const QList<SerialDeviceAccess>& devices, const QString& user);
