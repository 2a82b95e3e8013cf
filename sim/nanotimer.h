// SPDX-License-Identifier: GPL-3.0-or-later
// A single-shot timer with nanosecond resolution (a Linux timerfd watched by
// the event loop). Line time at 115200 baud is 87 µs a byte: timers rounded
// to whole milliseconds would slow a simulated line down by a third.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace qmsim {

class NanoTimer : public QObject {
    Q_OBJECT
  public:
    explicit NanoTimer(QObject* parent = nullptr);
    ~NanoTimer() override;

    // Fires once, ns nanoseconds from now (at once for 0 or less); a new
    // start replaces the previous one.
    void startIn(qint64 ns);
    void stop();

  signals:
    void timeout();

  private:
    void expired();

    int fd = -1;
    QSocketNotifier* notifier = nullptr;
};

} // namespace qmsim
