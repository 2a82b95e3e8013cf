// SPDX-License-Identifier: GPL-3.0-or-later
// What the pace benches measure a front end against: the exchanges the
// simulated sensor noted while a front end ran a mode, one cycle of them, and
// a minimal client (write a request, poll() and read() until the whole reply
// is in; no event loop, no drawing) that repeats that cycle on the same
// pseudo-terminal, waiting each time for as many reply bytes as the sensor
// sent the front end.
#pragma once

#include "platform/events.h"
#include "sensormodel.h"
#include "sensorthread.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

constexpr int kClientReplyTimeoutMs = 1000;

// A request as the sensor received it (Timer() when it was in), how many
// bytes it answered with and when the answer's last byte had arrived (0
// while unanswered).
struct Exchange {
    QByteArray request;
    int replyBytes = 0;
    double repliedAt = 0.0;
    double receivedAt = 0.0;
};

// Notes every exchange on the sensor's thread; take() hands them over.
class Capture {
  public:
    explicit Capture(SensorThread& simulated) : sim(simulated) {
        sim.call([this](SensorSim& s) {
            QObject::connect(&s, &SensorSim::requestReceived, &s,
                             [this, &s](const QByteArray& frame) {
                                 noted.push_back({frame, 0, 0.0, Timer()});
                                 s.clearRequests(); // the sensor's own log would only grow
                             });
            QObject::connect(&s, &SensorSim::replySent, &s, [this](const QByteArray& bytes) {
                if (noted.empty()) return;
                noted.back().replyBytes += int(bytes.size());
                noted.back().repliedAt = Timer();
            });
        });
    }
    std::vector<Exchange> take() {
        std::vector<Exchange> taken;
        sim.call([&](SensorSim&) { taken.swap(noted); });
        return taken;
    }

  private:
    SensorThread& sim;
    std::vector<Exchange> noted; // touched on the sensor's thread only
};

inline uint16_t command(const Exchange& e) {
    return qmsim::wordAt(e.request, 2);
}

// Where each cycle begins: at each request with the cycle's first command.
inline std::vector<size_t> cycleStarts(const std::vector<Exchange>& exchanges, uint16_t cmd) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < exchanges.size(); ++i)
        if (command(exchanges[i]) == cmd) starts.push_back(i);
    return starts;
}

struct Completed {
    int cycles = 0;
    double end = 0.0; // when the last answer of the last of them had arrived
};

// The cycles the front end completed before it had ended: every cycle it
// began but the last, and the last when all of it was answered by then (a
// stop may come between two exchanges of a cycle, or while an answer is on
// its way).
inline Completed completed(const std::vector<Exchange>& exchanges, uint16_t cmd, size_t cycleLength,
                           double ended) {
    const std::vector<size_t> starts = cycleStarts(exchanges, cmd);
    size_t n = starts.size();
    const double lastAnswer = exchanges.empty() ? 0.0 : exchanges.back().repliedAt;
    const bool lastWhole = n > 0 && exchanges.size() - starts.back() == cycleLength &&
                           lastAnswer > 0.0 && lastAnswer <= ended;
    if (n > 0 && !lastWhole) --n;
    if (n == 0) return {};
    return {int(n), exchanges[n < starts.size() ? starts[n] - 1 : exchanges.size() - 1].repliedAt};
}

// One cycle of the mode from the middle of what the front end did: from a
// request with the cycle's first command up to the next one.
inline std::vector<Exchange> oneCycle(const std::vector<Exchange>& exchanges, uint16_t cmd) {
    const std::vector<size_t> starts = cycleStarts(exchanges, cmd);
    if (starts.size() < 3) return {};
    const size_t k = starts.size() / 2;
    return {exchanges.begin() + long(starts[k]), exchanges.begin() + long(starts[k + 1])};
}

inline speed_t speedOf(long baud) {
    switch (baud) {
    case 19200:
        return B19200;
    case 57600:
        return B57600;
    default:
        return B115200;
    }
}

// The client's end of the line: the pseudo-terminal by its com1 name, raw,
// at the rate; -1 when it cannot be opened.
inline int openClientLine(const QString& path, long baud) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return -1;
    }
    cfmakeraw(&t);
    cfsetspeed(&t, speedOf(baud));
    tcsetattr(fd, TCSANOW, &t);
    tcflush(fd, TCIOFLUSH);
    return fd;
}

inline bool waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, kClientReplyTimeoutMs) > 0 && (p.revents & events);
}

// Writes the request and reads until as many bytes as the sensor answered
// the front end with are in; false on a time-out or an error.
inline bool exchange(int fd, const Exchange& e) {
    for (qsizetype sent = 0; sent < e.request.size();) {
        const ssize_t n =
            ::write(fd, e.request.constData() + sent, size_t(e.request.size() - sent));
        if (n > 0)
            sent += n;
        else if (errno != EAGAIN && errno != EINTR)
            return false;
        else if (!waitFor(fd, POLLOUT))
            return false;
    }
    char buffer[512];
    for (int got = 0; got < e.replyBytes;) {
        if (!waitFor(fd, POLLIN)) return false;
        const ssize_t n =
            ::read(fd, buffer, std::min<size_t>(sizeof buffer, size_t(e.replyBytes - got)));
        if (n > 0)
            got += int(n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
    return true;
}

struct ClientRun {
    int cycles = 0;
    double wall = 0.0;
    bool ok = false;
};

// The cycle over and over until seconds have passed (once for 0 seconds),
// on the line the front end has closed.
inline ClientRun runClient(const QString& path, long baud, const std::vector<Exchange>& cycle,
                           double seconds) {
    ClientRun run;
    const int fd = openClientLine(path, baud);
    if (fd < 0 || cycle.empty()) return run;
    const double t0 = Timer();
    run.ok = true;
    do {
        for (const Exchange& e : cycle)
            run.ok = run.ok && exchange(fd, e);
        if (!run.ok) break;
        ++run.cycles;
        run.wall = Timer() - t0;
    } while (run.wall < seconds);
    ::close(fd);
    return run;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}
