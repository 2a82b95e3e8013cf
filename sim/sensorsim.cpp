// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorsim.h"

#include <QSocketNotifier>

#include <algorithm>

using namespace qmsim;

namespace {

// Runs the sensor model behind a pseudo-terminal at the pace of a real serial line. readLine
// stamps incoming bytes with their arrival times, takeRequests cuts out frames that are complete
// by now, handleRequest gets the model's reply, and send queues it until writeDue writes it.
// received and arrivals hold one entry per byte and must be shortened together. NanoTimers resume
// the steps that have to wait, and streamTimer feeds recorder frames into the same queue.
// Receivers of the signals may hang up the line, so the loops copy and remove an entry before they
// announce it.
constexpr qint64 kQuietGapNs = 50'000'000;

} // namespace

SensorSim::SensorSim(QObject* parent) : QObject(parent) {
    clock.start();
    connect(&requestTimer, &NanoTimer::timeout, this, &SensorSim::takeRequests);
    connect(&replyTimer, &NanoTimer::timeout, this, &SensorSim::writeDue);
    connect(&quietTimer, &NanoTimer::timeout, this, &SensorSim::dropQuietPartial);
    connect(&streamTimer, &QTimer::timeout, this, &SensorSim::streamRecorderFrame);
}

SensorSim::~SensorSim() = default;

bool SensorSim::start(QString* error) {
    return pty.isOpen() || openLine(error);
}

bool SensorSim::bind(const QString& dir, int port, QString* error) {
    if (!pty.isOpen()) {
        if (error) *error = QStringLiteral("the simulator has no line to bind");
        return false;
    }
    // The link names the slave open at this moment; after a hang-up, comeBack has to re-point it.
    return link.create(dir, port, pty.slavePath(), error);
}

void SensorSim::setRecorderStreamInterval(int ms) {
    if (ms > 0)
        streamTimer.start(ms);
    else
        streamTimer.stop();
}

void SensorSim::setSensorType(uint16_t typeCode, uint16_t hardwareCode) {
    sensor.hardware.ccdtype = typeCode;
    sensor.hardware.hwtype = hardwareCode;
}

bool SensorSim::openLine(QString* error) {
    if (!pty.open(error)) return false;
    notifier = new QSocketNotifier(pty.masterDescriptor(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SensorSim::readLine);
    return true;
}

// Drops everything in flight, including replies not yet written. The link stays and dangles until
// comeBack gives it a new slave.
void SensorSim::hangUp() {
    delete notifier;
    notifier = nullptr;
    pty.close();
    received.clear();
    arrivals.clear();
    outgoing.clear();
    for (NanoTimer* timer : {&requestTimer, &replyTimer, &quietTimer})
        timer->stop();
}

bool SensorSim::comeBack(QString* error) {
    if (pty.isOpen()) return true;
    if (!openLine(error)) return false;
    // A failed re-link does not undo the opening: the line is up and the signal is sent, but the
    // result is false.
    const bool relinked = !link.isBound() || link.retarget(pty.slavePath(), error);
    emit slavePathChanged(pty.slavePath());
    return relinked;
}

// At 9600 baud a byte takes 1,041,666 ns. An unknown rate of 0 counts as 19200, which also avoids
// a division by zero.
qint64 SensorSim::byteTime(long baud) const {
    // Start bit, 8 data bits, stop bit.
    return 10'000'000'000LL / (baud > 0 ? baud : 19200);
}

void SensorSim::startAt(NanoTimer& timer, qint64 at) {
    // A time already past gives a negative wait, which startIn turns into an immediate expiry.
    timer.startIn(at - now());
}

void SensorSim::readLine() {
    bool ok = true;
    const QByteArray bytes = pty.readAll(&ok);
    // A failed master could stay readable and call this method without end.
    if (!ok && notifier) notifier->setEnabled(false);
    const qint64 t = now();
    const qint64 perByte = lineTime ? byteTime(baudRate()) : 0;
    // New bytes queue behind those still on the simulated line. At 19200 baud, 36 bytes read on an
    // idle line get stamps from 0.52 ms to 18.75 ms after t.
    qint64 at = std::max(t, receiveBusyUntil);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        at += perByte;
        arrivals.push_back(lineTime ? at : t);
    }
    receiveBusyUntil = at;
    received.append(bytes);
    takeRequests();
}

void SensorSim::dropFront(qsizetype count) {
    received.remove(0, count);
    arrivals.erase(arrivals.begin(), arrivals.begin() + count);
}

void SensorSim::resynchronise() {
    static const QByteArray sync("\x00\x55", 2);
    if (received.startsWith(sync)) return;
    // Position 0 has just been ruled out, so the search starts at 1. For 13 00 55 the first byte
    // is dropped.
    const qsizetype next = received.indexOf(sync, 1);
    if (next > 0) {
        dropFront(next);
    } else {
        // Keep a last 00: it may be the first half of the next sync word.
        dropFront(received.endsWith('\0') ? received.size() - 1 : received.size());
    }
}

void SensorSim::takeRequests() {
    resynchronise();
    while (received.size() >= kFrameSize && pty.isOpen()) {
        // A frame counts as arrived with its last byte; until then requestTimer brings control
        // back here.
        const qint64 complete = arrivals[kFrameSize - 1];
        if (complete > now()) {
            startAt(requestTimer, complete);
            return;
        }
        const QByteArray frame = received.left(kFrameSize);
        dropFront(kFrameSize);
        handleRequest(frame, complete);
        resynchronise();
    }
    if (!received.isEmpty()) {
        // The 50 ms floor decides at ordinary rates: four bytes take only about 33 ms even at 1200
        // baud.
        const qint64 gap = std::max(kQuietGapNs, 4 * byteTime(baudRate()));
        startAt(quietTimer, arrivals.back() + gap);
    }
}

void SensorSim::dropQuietPartial() {
    const qint64 gap = std::max(kQuietGapNs, 4 * byteTime(baudRate()));
    // Checked afresh because bytes may have come since the timer was set. A full frame still
    // waiting for its arrival time is not a partial one and is kept.
    if (!received.isEmpty() && arrivals.back() + gap <= now() && received.size() < kFrameSize) {
        received.clear();
        arrivals.clear();
    }
}

void SensorSim::handleRequest(const QByteArray& frame, qint64 arrived) {
    // Requests are logged and announced even if silence or a wrong baud rate then prevents an
    // answer.
    requestLog.append(frame);
    emit requestReceived(frame);
    // The line is checked again since a receiver of the signal may have closed it. A silentAfter
    // of 3 allows three answers and then none; a negative value sets no limit.
    if (!pty.isOpen() || silent || (silentAfter >= 0 && answers >= silentAfter)) return;
    // A refused request never reaches the model, so it changes no sensor state.
    if (requireMatchingBaud && baudRate() != sensorBaud) return;
    const QByteArray reply = sensor.answer(frame);
    if (reply.isEmpty()) return;
    ++answers;
    const bool baudChange = wordAt(frame, 2) == CmdBaudRate;
    send(withFaults(reply), baudChange ? baudForIndex(wordAt(frame, 4)) : 0, arrived);
}

QByteArray SensorSim::withFaults(QByteArray reply) const {
    if (garbage) {
        // No 00 55, no 00 AA, and type words that no command answers with.
        for (qsizetype i = 0; i < reply.size(); ++i)
            reply[i] = char(0xC3 ^ (i * 29));
    }
    // Cutting comes before adding, so truncateBy and extraBytes of 4 each keep the length but
    // spoil the last four bytes.
    reply.chop(std::min<qsizetype>(truncateBy, reply.size()));
    for (int i = 0; i < extraBytes; ++i)
        reply.append(char(0xE5 + i));
    // Each byte goes in front of the last, so three give 03 02 01. The values stay within 01 to 50
    // hex and cannot form a sync word.
    for (int i = 0; i < strayBytes; ++i)
        reply.prepend(char(0x01 + i % 0x50));
    return reply;
}

void SensorSim::send(const QByteArray& bytes, long switchToBaud, qint64 from) {
    // The answer starts when the request has arrived, however late this
    // thread got round to it; a real sensor's receiver has no such lag.
    qint64 at = std::min(from, now()) + replyDelayNs;
    if (lineTime) {
        // The time at which the last byte has left, behind any earlier reply: 36 bytes at 9600
        // baud add 37.5 ms. The whole reply is then written in one piece.
        at = std::max(at, sendBusyUntil) + bytes.size() * byteTime(sensorBaud);
        sendBusyUntil = at;
    }
    outgoing.push_back({at, bytes, switchToBaud});
    writeDue();
}

void SensorSim::writeDue() {
    while (!outgoing.empty() && outgoing.front().at <= now()) {
        const Outgoing out = outgoing.front();
        outgoing.pop_front();
        // A line nobody reads loses what is sent on it: bytes the slave's
        // queue cannot take are dropped, never waited for.
        pty.write(out.bytes);
        // Switched after the write, so the acknowledgement itself was still timed at the old rate.
        if (out.switchToBaud) sensorBaud = out.switchToBaud;
        emit replySent(out.bytes);
    }
    if (!outgoing.empty()) startAt(replyTimer, outgoing.front().at);
}

bool SensorSim::triggerRecorderFrame() {
    // Only recorder mode 1 reacts to the trigger; modes 2 and 3 are served by streamRecorderFrame.
    if (!pty.isOpen() || silent || sensor.ram[1][2] != 1) return false;
    send(sensor.recorderFrame(19), 0, now());
    return true;
}

void SensorSim::streamRecorderFrame() {
    const int mode = sensor.ram[1][2];
    // With line time, one frame may wait behind the one on the line, so that
    // an interval shorter than a frame's line time sends frames back to back;
    // no more are queued up behind a line that is still busy.
    const size_t queued = lineTime ? 1 : 0;
    // Skipped frames are not made up later, and as recorderFrame is not called, the object does
    // not move for them.
    if (!pty.isOpen() || silent || (mode != 2 && mode != 3) || outgoing.size() > queued) return;
    if (requireMatchingBaud && baudRate() != sensorBaud) return;
    send(sensor.recorderFrame(18), 0, now());
}
