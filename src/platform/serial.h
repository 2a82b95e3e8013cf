// SPDX-License-Identifier: GPL-3.0-or-later
// Serial port services addressed by port number (1 = COM1), on QSerialPort.
//
// Results follow the RS-232 library the console was designed for: a negative
// result is an error code. Codes used:
//   -1 unknown system error        -2 invalid port number (no device for n,
//                                     or one that is no serial device)
//   -3 port is not open            -4 unknown I/O error (resource lost)
//   -6 no serial port found        -7 cannot open port (permission, busy)
//   -13 invalid parameter          -99 time-out
// QSerialPort's errors map onto them in portErrorCode().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

constexpr int kMaxComPort = 255;

using ComCallbackPtr = void (*)(int port, int eventMask, void* callbackData);

int OpenComConfig(int port, const QString& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
// Closes every port still open. A program calls it on its way out: a port
// closed gives back its lock file and the line's exclusive use, which the
// end of the process alone would leave behind for the next program.
void closeAllPorts();
int SetComTime(int port, double seconds);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
// Both queues emptied at once, as FlushOutQ then FlushInQ.
int FlushQueues(int port);
int ComWrt(int port, const char* buffer, int count);
int ComRd(int port, char* buffer, int count);
// As ComRd, but the bytes stay in the input queue.
int ComPeek(int port, char* buffer, int count);
int GetInQLen(int port);
// eventMask 0 with no callback removes the callback.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData);

// Which device port number n opens: an entry "com<n>" in the program's
// directory (symlink to a tty, a /dev/serial/by-id name or a pseudo-terminal)
// that this user or root owns, otherwise the n-th entry of
// systemSerialPorts(). Empty when there is none or the entry is another
// user's. A port stays open only on a terminal device; anything else gives -2.
QString resolvePortDevice(int port);
// Why the last opening of port n gave -2 for its device (another user's
// entry, no serial device), in words for the operator; empty otherwise.
QString portRefusal(int port);
// The name that leads to port n's device and outlives an unplugged device: the
// com<n> entry when there is one, otherwise the device resolvePortDevice names.
QString portDeviceEntry(int port);
// Tells who watches the ports that a port was closed because its device
// vanished (a USB adapter pulled, the line hung up).
class PortEvents : public QObject {
    Q_OBJECT
  signals:
    void vanished(int port);
};
PortEvents& portEvents();
// The system's serial ports as device paths, in a stable order: by device
// name, with the digits of the name compared as numbers (ttyS2 before ttyS10).
QStringList systemSerialPorts();
// One line per system port, as the connection panel lists them: the number
// that opens it and its device; where a com<n> entry beside the program sends
// that number elsewhere, the line says where it leads instead. With no port
// at all, one line that says so, for port 0.
struct SerialPortLine {
    int number; // the port number that opens the device; 0: no port
    QString text;
};
QList<SerialPortLine> serialPortLines();
// Actual baud rate of an open port (0 when closed); for tests and the dialog.
long comBaudRate(int port);
