// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the serial port that leads to the sensor, and the baud-rate change.
#include "session.h"

#include "platform/serial.h"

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

int Session::openSensorPort(int number, int baudIndex) {
    return OpenComConfig(number, connection.device, baudRateOfIndex(baudIndex), 0, 8, 1,
                         kBufferSize, kBufferSize);
}

void Session::configureSensorPort() {
    SetComTime(port(), timeouts.reply);
    FlushInQ(port());
    FlushOutQ(port());
    SetCTSMode(port(), 0);
    installReceiveCallback();
}

int Session::InitRS232(int number, int baudIndex) {
    accepted = false; // a new port holds no identified sensor yet
    connection.rs232port = uint16_t(number);
    connection.rs232baudrate = uint16_t(baudIndex);
    emit portChosen(number);
    noteLinkDevice(number);
    const int result = openSensorPort(number, baudIndex);
    if (result >= 0) {
        configureSensorPort();
        FlushInQ(number);
        FlushOutQ(number);
    } else {
        reportNotConnected(QStringLiteral("%1: %2").arg(report.device, portOpenText(result)));
    }
    showLinkStatus(portOpenText(result));
    return result;
}

// The sensor has answered at the old rate and switches after its answer; the
// port follows with the same line settings, without the second flushing of
// the port set-up.
bool Session::reopenAtRate(int number, int baudIndex) {
    status = QStringLiteral("Baudrate-change OK!");
    FlushInQ(number);
    FlushOutQ(number);
    CloseCom(number);
    const int result = openSensorPort(number, baudIndex);
    if (result < 0) {
        status = portOpenText(result);
        return false;
    }
    configureSensorPort();
    if (accepted) reportConnected(comBaudRate(number));
    return true;
}

bool Session::changeBaudRate(int baudIndex) {
    connection.rs232baudrate = uint16_t(baudIndex);
    // The argument carries the new baud-rate index; the data words are all zero.
    static constexpr std::array<uint16_t, 16> kZeros{};
    const Expected answer = Expected::quietly(RX_ANSWER);
    const int kind =
        exchange({CmdBaudRate, connection.rs232baudrate, &kZeros}, answer,
                 [this](int) { showLinkStatus(QStringLiteral("Try to change baudrate...")); });
    bool reopened = false;
    if (kind == RX_ANSWER)
        reopened = reopenAtRate(port(), connection.rs232baudrate);
    else
        status = QStringLiteral("Timeout: changing RS-232-baudrate...");
    showLinkStatus(status);
    return reopened;
}
