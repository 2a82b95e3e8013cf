// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel: connection type, port, baud rate, IP address; Try to
// connect, Change baud rate, Accept and Discard.
#pragma once

class QWidget;

// Takes what the connection panel shows as the fall-back values (type, port,
// IP address and port; the baud-rate index only when withBaudRate).
void takePanelFallbacks(bool withBaudRate);
// No sensor answered on port: the connection panel opens with a hint and
// with what it shows now as the values to fall back to.
void offerConnectionPanel(int port, int baudIndex, int echoResult);
// Shows the fields of connection type 0 (RS-232) or 1 (TCP/IP).
void showCommTypeFields(int type);
// Lists the system's serial ports, each with the port number that opens it,
// and shows which device the port number field resolves to.
void refreshPortDevices();
// Installs the callbacks of the connection panel and the Connect toggle.
void installConnectionCallbacks();

int CC_TOGGBTNConnect(QWidget* control, int event);
int CC_DROPCommType(QWidget* control, int event);
// Shows which device the committed port number opens.
int CC_NUMrs232comport(QWidget* control, int event);
int CC_CBTNTryToConnect(QWidget* control, int event);
int CC_CBTNChangeBaudRate(QWidget* control, int event);
int CC_CBTNAcceptComSetting(QWidget* control, int event);
int CC_CBTNDiscardComSetting(QWidget* control, int event);
