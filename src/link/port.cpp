// SPDX-License-Identifier: GPL-3.0-or-later
#include "port.h"

#include "frames.h"
#include "linkreport.h"
#include "platform/controls.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "status.h"
#include "ui/ids.h"

#include <array>

long baudRateOfIndex(int index) {
    static constexpr std::array<long, 5> rates{9600, 19200, 38400, 57600, 115200};
    return index >= 0 && index < int(rates.size()) ? rates[index] : 19200;
}

QString portOpenText(int code) {
    if (code >= 0) return QStringLiteral("RS232-Init successful!");
    switch (code) {
    case -1:
        return QStringLiteral("Unknown system error");
    case -2:
        return QStringLiteral("Invalid port number");
    case -3:
        return QStringLiteral("Port is not open");
    case -4:
        return QStringLiteral("Unknown I/0 error");
    case -6:
        return QStringLiteral("No serial port found");
    case -7:
        return QStringLiteral("Cannot open port");
    case -13:
        return QStringLiteral("Invalid parameter");
    case -99:
        return QStringLiteral("Timeout");
    default:
        return QStringLiteral("RS-232 error!");
    }
}

int openSensorPort(int port, int baudIndex) {
    return OpenComConfig(port, QString(), baudRateOfIndex(baudIndex), 0, 8, 1, kBufferSize,
                         kBufferSize);
}

void configureSensorPort(int port) {
    SetComTime(port, TIMEOUT);
    FlushInQ(port);
    FlushOutQ(port);
    SetCTSMode(port, 0);
    installReceiveCallback(port);
}

int InitRS232(int port, int baudIndex) {
    lnk.accepted = false; // a new port holds no identified sensor yet
    if (pPA) SetCtrlVal(pPA, PA::PORTNUM, port);
    noteLinkDevice(port);
    const int result = openSensorPort(port, baudIndex);
    if (result >= 0) {
        configureSensorPort(port);
        FlushInQ(port);
        FlushOutQ(port);
    } else {
        reportNotConnected(QStringLiteral("%1: %2").arg(linkReport.device, portOpenText(result)));
    }
    showLinkStatus(portOpenText(result));
    return result;
}
