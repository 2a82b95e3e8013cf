// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial.h"

#include "appdir.h"

#include <QCollator>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ComPort {
    QPointer<QSerialPort> serial;
    ComCallbackPtr callback = nullptr;
    int eventMask = 0;
    int notifyCount = 0;
    void* data = nullptr;
};

std::map<int, ComPort>& ports() {
    static std::map<int, ComPort> open;
    return open;
}

QSerialPort* openPort(int port) {
    auto it = ports().find(port);
    if (it == ports().end() || !it->second.serial || !it->second.serial->isOpen()) return nullptr;
    return it->second.serial;
}

// QSerialPort's errors onto the port services' codes.
int portErrorCode(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return -2;
    case QSerialPort::PermissionError: // no access rights, or in use by another program
    case QSerialPort::OpenError:
        return -7;
    case QSerialPort::UnsupportedOperationError:
        return -13;
    case QSerialPort::ResourceError:
        return -4; // the device vanished (unplugged, hung up)
    case QSerialPort::TimeoutError:
        return -99;
    case QSerialPort::NotOpenError:
        return -3;
    default:
        return -1;
    }
}

// Calls the receive callback for as long as its notify count is reached; the
// callback normally consumes a frame and discards the rest.
void notifyReceiver(int port) {
    for (;;) {
        auto it = ports().find(port);
        if (it == ports().end()) return;
        ComPort& p = it->second;
        if (!p.callback || !p.serial || !p.serial->isOpen()) return;
        const qint64 before = p.serial->bytesAvailable();
        if (before < p.notifyCount) return;
        p.callback(port, p.eventMask, p.data);
        // The callback may have closed the port, which drops its entry.
        it = ports().find(port);
        if (it == ports().end() || !it->second.serial) return;
        if (it->second.serial->bytesAvailable() >= before) return; // callback took nothing
    }
}

// A line that was hung up (the adapter pulled, the other end of a
// pseudo-terminal closed) polls as hung up and reads end-of-file for ever.
bool lineHungUp(QSerialPort* serial) {
    pollfd line{static_cast<int>(serial->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLNVAL));
}

bool readFailed(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
}

// The port has gone (USB adapter unplugged, simulator hung up): close it so
// that every later operation reports "port is not open" instead of failing
// at random, and tell whoever watches for the device's return. A read of
// end-of-file on a hung up line comes as a read error or a vanished resource,
// depending on what the last failed system call of the whole program left
// behind; left open, the port would wake the event loop for ever and never
// be reported lost. A read that found nothing on a live line (the input
// queue was emptied after the line had signalled bytes) comes as a vanished
// resource too: the port stays open and reads on.
void dropVanishedPort(QSerialPort* serial, int port, QSerialPort::SerialPortError error) {
    if (!serial->isOpen() || !readFailed(error)) return;
    if (!lineHungUp(serial)) {
        serial->clearError();
        char byte;
        serial->peek(&byte, 1); // arms the read notification the failed read turned off
        return;
    }
    serial->close();
    emit portEvents().vanished(port);
}

QFileInfo comEntry(int port) {
    return QFileInfo(MakePathname(GetProjectDir(), QStringLiteral("com%1").arg(port)));
}

bool hasEntry(const QFileInfo& entry) {
    return entry.isSymLink() || entry.exists();
}

// An entry is followed only when this user or root placed it: the link
// itself, not what it points at, tells who chose the device.
bool entryTrusted(const QFileInfo& entry) {
    struct stat info {};
    return lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &info) == 0 &&
           (info.st_uid == getuid() || info.st_uid == 0);
}

// Why the last opening of each port was refused as no serial device.
std::map<int, QString>& refusals() {
    static std::map<int, QString> why;
    return why;
}

constexpr int kInvalidPort = -2;

int refuse(int port, const QString& why) {
    refusals()[port] = why;
    return kInvalidPort;
}

// Whether an open descriptor is a terminal device: a serial port, an
// adapter or a pseudo-terminal, never a file, a pipe or another device.
bool isTerminal(int fd) {
    struct stat info {};
    return fd >= 0 && fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && isatty(fd);
}

// A descriptor of the device, opened before the port opens it so that the
// port never sets up a file or another device. It stays open until the port
// holds its own descriptor: its close is then never the line's last, which
// would drop DTR or hang up the far end of a pseudo-terminal.
class DeviceProbe {
  public:
    explicit DeviceProbe(const QString& device)
        : fd(::open(QFile::encodeName(device).constData(),
                    O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~DeviceProbe() {
        if (fd >= 0) ::close(fd);
    }
    DeviceProbe(const DeviceProbe&) = delete;
    DeviceProbe& operator=(const DeviceProbe&) = delete;
    // False when the device opened here and is no terminal; one that does not
    // open here is left to the port, whose error then says why.
    bool mayBeTerminal() const { return fd < 0 || isTerminal(fd); }

  private:
    int fd;
};

// Parity codes of the serial services: 0 none, 1 odd, 2 even, 3 mark, 4 space.
QSerialPort::Parity portParity(int parity) {
    constexpr QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                               QSerialPort::EvenParity, QSerialPort::MarkParity,
                                               QSerialPort::SpaceParity};
    return kParity[parity];
}

bool validFormat(long baudRate, int parity, int dataBits, int stopBits) {
    return baudRate > 0 && baudRate <= 4000000 && parity >= 0 && parity <= 4 && dataBits >= 5 &&
           dataBits <= 8 && (stopBits == 1 || stopBits == 2);
}

bool configurePort(QSerialPort* serial, long baudRate, int parity, int dataBits, int stopBits) {
    return serial->setBaudRate(static_cast<qint32>(baudRate)) &&
           serial->setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           serial->setParity(portParity(parity)) &&
           serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
           serial->setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

QStringList systemSerialPorts() {
    QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    QCollator natural;
    natural.setNumericMode(true);
    std::sort(infos.begin(), infos.end(), [&](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return natural.compare(a.portName(), b.portName()) < 0;
    });
    QStringList devices;
    for (const QSerialPortInfo& info : infos)
        devices << info.systemLocation();
    return devices;
}

QString resolvePortDevice(int port) {
    if (port < 1 || port > kMaxComPort) return {};
    // An entry com<n> beside the program names the device for port n; a
    // dangling link or another user's entry names nothing, and no other port
    // is taken in its place.
    const QFileInfo entry = comEntry(port);
    if (hasEntry(entry))
        return entry.exists() && entryTrusted(entry) ? entry.canonicalFilePath() : QString();
    const QStringList system = systemSerialPorts();
    return port <= system.size() ? system.at(port - 1) : QString();
}

QList<SerialPortLine> serialPortLines() {
    const QStringList devices = systemSerialPorts();
    if (devices.isEmpty()) return {{0, QStringLiteral("no serial port found on this system")}};
    QList<SerialPortLine> lines;
    for (int number = 1; number <= devices.size(); ++number) {
        const QString& device = devices.at(number - 1);
        QString text = QStringLiteral("%1  %2").arg(number).arg(device);
        const QString opened = resolvePortDevice(number);
        if (opened != device)
            text += QStringLiteral("  (port %1 opens %2)")
                        .arg(number)
                        .arg(opened.isEmpty() ? QStringLiteral("nothing") : opened);
        lines.append({number, text});
    }
    return lines;
}

QString portDeviceEntry(int port) {
    if (port < 1 || port > kMaxComPort) return {};
    const QFileInfo entry = comEntry(port);
    return hasEntry(entry) ? entry.absoluteFilePath() : resolvePortDevice(port);
}

QString portRefusal(int port) {
    const auto it = refusals().find(port);
    return it == refusals().end() ? QString() : it->second;
}

PortEvents& portEvents() {
    static PortEvents events;
    return events;
}

int OpenComConfig(int port, const QString& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/) {
    if (port < 1 || port > kMaxComPort) return kInvalidPort;
    refusals().erase(port);
    if (!validFormat(baudRate, parity, dataBits, stopBits)) return -13;
    CloseCom(port);
    const QFileInfo entry = comEntry(port);
    if (deviceName.isEmpty() && hasEntry(entry) && !entryTrusted(entry))
        return refuse(port, QStringLiteral("%1 belongs to another user").arg(entry.filePath()));
    const QString device = deviceName.isEmpty() ? resolvePortDevice(port) : deviceName;
    if (device.isEmpty()) return systemSerialPorts().isEmpty() ? -6 : kInvalidPort;
    const QString notSerial = QStringLiteral("%1 is not a serial device").arg(device);
    const DeviceProbe probe(device);
    if (!probe.mayBeTerminal()) return refuse(port, notSerial);

    auto* serial = new QSerialPort(device);
    serial->setReadBufferSize(inputQueueSize);
    if (!serial->open(QIODevice::ReadWrite)) {
        const int code = portErrorCode(serial->error());
        delete serial;
        return code;
    }
    // The name may have been pointed elsewhere since the look above: what
    // counts is the descriptor the port holds.
    if (!isTerminal(static_cast<int>(serial->handle()))) {
        delete serial;
        return refuse(port, notSerial);
    }
    if (!configurePort(serial, baudRate, parity, dataBits, stopBits)) {
        delete serial;
        return -13;
    }
    QObject::connect(serial, &QSerialPort::readyRead, serial, [port] { notifyReceiver(port); });
    QObject::connect(
        serial, &QSerialPort::errorOccurred, serial,
        [serial, port](QSerialPort::SerialPortError e) { dropVanishedPort(serial, port, e); });
    ports()[port].serial = serial;
    return 0;
}

int CloseCom(int port) {
    auto it = ports().find(port);
    if (it == ports().end()) return -3;
    QSerialPort* serial = it->second.serial;
    ports().erase(it);
    if (!serial) return -3;
    const bool wasOpen = serial->isOpen();
    serial->close();
    // It may be closed from inside its own signal (a callback running in a
    // wait); delete it once control is back in the event loop.
    serial->deleteLater();
    return wasOpen ? 0 : -3;
}

void closeAllPorts() {
    while (!ports().empty())
        CloseCom(ports().begin()->first);
}

int SetComTime(int port, double seconds) {
    if (!openPort(port)) return -3;
    return seconds >= 0 ? 0 : -13;
}

int SetCTSMode(int port, int mode) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    serial->setFlowControl(mode ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    return 0;
}

int FlushInQ(int port) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    serial->clear(QSerialPort::Input);
    return 0;
}

int FlushOutQ(int port) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    serial->clear(QSerialPort::Output);
    return 0;
}

int FlushQueues(int port) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    serial->clear(QSerialPort::AllDirections);
    return 0;
}

// A frame goes to the driver at once. With nothing of an earlier write still
// waiting in the port's buffer it is written straight to the line: through
// the port's buffer each write would also switch its write notification on
// and off again, which costs the event loop two more rounds per request. What
// the driver cannot take at once, or refuses, goes through the port's buffer,
// which reports a line that failed as any write does.
int ComWrt(int port, const char* buffer, int count) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    qint64 direct = 0;
    if (serial->bytesToWrite() == 0) {
        direct = std::max<qint64>(::write(int(serial->handle()), buffer, size_t(count)), 0);
        if (direct == count) return count;
    }
    const qint64 written = serial->write(buffer + direct, count - direct);
    if (written < 0) return -4;
    serial->flush(); // hand the bytes to the driver now, not at the next event
    return static_cast<int>(direct + written);
}

// Reads what is waiting, at most count bytes; never blocks. The callers wait
// for the bytes they need (in the event loop) before they read.
int ComRd(int port, char* buffer, int count) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    const qint64 got = serial->read(buffer, count);
    return got < 0 ? -4 : static_cast<int>(got);
}

int ComPeek(int port, char* buffer, int count) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    const qint64 got = serial->peek(buffer, count);
    return got < 0 ? -4 : static_cast<int>(got);
}

int GetInQLen(int port) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    return static_cast<int>(serial->bytesAvailable());
}

int InstallComCallback(int port, int eventMask, int notifyCount, int /*eventCharacter*/,
                       ComCallbackPtr callback, void* callbackData) {
    QSerialPort* serial = openPort(port);
    if (!serial) return -3;
    ComPort& p = ports()[port];
    const bool install = eventMask != 0 && callback;
    p.callback = install ? callback : nullptr;
    p.eventMask = install ? eventMask : 0;
    p.notifyCount = install ? std::max(1, notifyCount) : 0;
    p.data = install ? callbackData : nullptr;
    // Bytes that are already waiting are reported at the next event processing.
    if (install)
        QMetaObject::invokeMethod(
            serial, [port] { notifyReceiver(port); }, Qt::QueuedConnection);
    return 0;
}

long comBaudRate(int port) {
    QSerialPort* serial = openPort(port);
    return serial ? serial->baudRate() : 0;
}
