// SPDX-License-Identifier: GPL-3.0-or-later
// How the console reaches the sensor: the settings in force and the fall-back
// values the connection panel restores on Discard.
#pragma once

#include <QString>
#include <cstdint>

struct Connection {
    uint16_t comtype = 0; // 0 RS-232, 1 TCP/IP; never stored, so every start is RS-232
    uint16_t rs232port = 1;
    uint16_t rs232baudrate = 1; // baud-rate index, 1 = 19200 baud
    // A device path that stands in for the port number's device (the
    // command-line program's --device); empty: the port number's device.
    QString device;
    QString szIPadress;
    QString szIPportnum;
    uint16_t comtypeOld = 0;
    uint16_t rs232portOld = 1;
    uint16_t rs232baudrateOld = 1;
    QString szIPadressOld;
    QString szIPportnumOld;
};
