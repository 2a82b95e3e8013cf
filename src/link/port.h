// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the serial port that leads to the sensor.
#pragma once

#include <QString>

// Baud rate of a baud-rate index; any index outside 0..4 means 19200.
long baudRateOfIndex(int index);
// The status text of an open result (0 or more: success).
QString portOpenText(int code);
// Opens and configures the port for 36-byte frames and installs the receive
// callback; reports in the status line and the connection panel's status box.
// Returns the open result: 0 or more when open, the negative code otherwise.
int InitRS232(int port, int baudIndex);
// Opens the port with the fixed line settings (8N1, 4096-byte queues) at the
// rate of baudIndex; returns the open result.
int openSensorPort(int port, int baudIndex);
// Time-out, flushes, no handshake, receive callback for 36-byte frames.
void configureSensorPort(int port);
