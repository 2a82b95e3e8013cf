// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated ORVAN-QM sensor on a pseudo-terminal.
//
// It runs in the thread and event loop of whoever creates it: a console under
// test that waits by processing events lets the simulator read its requests
// and answer them meanwhile.
//
// Receiving: bytes are gathered from the master; a request is 36 bytes that
// begin with 00 55. Bytes out of step are dropped up to the next 00 55, and a
// partial request is dropped when the line stays quiet for a while (50 ms, or
// four byte times if longer), as a sensor's receiver resets between frames.
//
// Line time (optional): a byte takes 10 bit times. A request is seen only
// once its last byte would have arrived at the baud rate the console set; a
// reply is written whole at the moment its last byte would have arrived at
// the sensor's own rate, after whatever the sensor is still sending. Without
// it a reply is written at once.
//
// Baud rates: the console's rate is read from the slave's terminal settings;
// the sensor's own rate changes only by command 190, after its answer has left
// at the old rate. With setRequireMatchingBaud(true) a request sent at another
// rate than the sensor's is logged but not answered, as a real sensor would
// see only noise.
#pragma once

#include "nanotimer.h"
#include "pty.h"
#include "sensormodel.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <deque>

class QSocketNotifier;

class SensorSim : public QObject {
    Q_OBJECT
  public:
    explicit SensorSim(QObject* parent = nullptr);
    ~SensorSim() override;

    // Creates the pseudo-terminal; on failure returns false with a reason.
    bool start(QString* error = nullptr);
    bool isRunning() const { return pty.isOpen(); }
    QString slavePath() const { return pty.slavePath(); }
    // Makes DIR/com<port> a symlink to the slave (see qmsim::PortLink).
    bool bind(const QString& dir, int port, QString* error = nullptr);
    QString linkPath() const { return link.path(); }

    // The rate the console set on its end of the line; 0 when unknown.
    long baudRate() const { return pty.baudRate(); }
    long sensorBaudRate() const { return sensorBaud; }
    void setSensorBaudRate(long baud) { sensorBaud = baud; }
    void setLineTimeEmulation(bool on) { lineTime = on; }
    bool lineTimeEmulation() const { return lineTime; }
    void setRequireMatchingBaud(bool on) { requireMatchingBaud = on; }
    // Time the sensor takes before it starts to answer.
    void setReplyDelay(int ms) { replyDelayNs = qint64(ms) * 1000000; }
    // In RS-232-Mode 2 and 3 the sensor sends recorder frames by itself at
    // this interval, or back to back when that is shorter than a frame's line
    // time; 0 (the default) turns that off.
    void setRecorderStreamInterval(int ms);

    // Bytes the console has written that the sensor has not taken yet,
    // waiting up to waitMs for them to reach it.
    int unreadBytes(int waitMs) const { return pty.unread(waitMs); }
    // Every request taken from the line, in order, byte for byte.
    QList<QByteArray> requests() const { return requestLog; }
    void clearRequests() { requestLog.clear(); }
    // Answers given since start (unsolicited frames not counted).
    int repliesSent() const { return answers; }

    // Faults.
    void setSilent(bool on) { silent = on; }
    // Answers n more requests, then none; -1 answers for ever.
    void setSilentAfter(int n) { silentAfter = n < 0 ? -1 : answers + n; }
    // Replies of the right length, but of bytes that mean nothing.
    void setGarbageReplies(bool on) { garbage = on; }
    void setTruncatedReplies(int missingBytes) { truncateBy = qMax(0, missingBytes); }
    void setExtraBytes(int count) { extraBytes = qMax(0, count); }
    // Noise on the line just before each reply: count bytes that hold no
    // frame start (00 55 or 00 AA).
    void setStrayBytes(int count) { strayBytes = qMax(0, count); }
    void setEchoMode(qmsim::EchoMode mode) { sensor.echoMode = mode; }
    void setIdentity(const QByteArray& text) { sensor.identity = text; }
    void setIdentityLength(int bytes) { sensor.identityLength = bytes; }
    void setFirmwareVersion(uint16_t version) { sensor.hardware.softversion = version; }
    void setSensorType(uint16_t typeCode, uint16_t hardwareCode);
    // Closes the master: the console's port sees the device vanish, and with
    // it whatever the console had not yet read.
    void hangUp();
    // A new pseudo-terminal after a hang-up; a bound com<n> follows it.
    bool comeBack(QString* error = nullptr);

    // In RS-232-Mode 1 (external trigger) the sensor sends a recorder frame
    // (type 19) on each trigger. False when the mode is another or the line
    // is down or silent.
    bool triggerRecorderFrame();
    // Puts bytes on the line as they are, unasked (line noise, a frame in
    // pieces), with line time when that is emulated.
    void sendRaw(const QByteArray& bytes) { send(bytes, 0, now()); }

    qmsim::SensorModel& model() { return sensor; }
    const qmsim::SensorModel& model() const { return sensor; }

  signals:
    void requestReceived(const QByteArray& frame);
    void replySent(const QByteArray& bytes);
    void slavePathChanged(const QString& path);

  private:
    struct Outgoing {
        qint64 at;
        QByteArray bytes;
        long switchToBaud;
    };

    bool openLine(QString* error);
    void readLine();
    void takeRequests();
    void dropFront(qsizetype count);
    void resynchronise();
    void dropQuietPartial();
    void handleRequest(const QByteArray& frame, qint64 arrived);
    QByteArray withFaults(QByteArray reply) const;
    // Queues bytes to leave from (at the earliest) the moment from on.
    void send(const QByteArray& bytes, long switchToBaud, qint64 from);
    void writeDue();
    void streamRecorderFrame();
    void startAt(qmsim::NanoTimer& timer, qint64 at);
    qint64 now() const { return clock.nsecsElapsed(); }
    qint64 byteTime(long baud) const;

    qmsim::SensorModel sensor;
    qmsim::Pty pty;
    qmsim::PortLink link;
    QSocketNotifier* notifier = nullptr;
    QElapsedTimer clock;
    qmsim::NanoTimer requestTimer;
    qmsim::NanoTimer replyTimer;
    qmsim::NanoTimer quietTimer;
    QTimer streamTimer;

    QByteArray received;
    std::deque<qint64> arrivals; // when each byte of received has fully arrived
    qint64 receiveBusyUntil = 0;
    std::deque<Outgoing> outgoing;
    qint64 sendBusyUntil = 0;

    QList<QByteArray> requestLog;
    long sensorBaud = 19200;
    bool lineTime = false;
    bool requireMatchingBaud = false;
    qint64 replyDelayNs = 0;
    int answers = 0;
    bool silent = false;
    int silentAfter = -1;
    bool garbage = false;
    int truncateBy = 0;
    int extraBytes = 0;
    int strayBytes = 0;
};
