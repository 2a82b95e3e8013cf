// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM as an event of the event loop, so that Ctrl-C or a
// service manager's stop ends a RUN or a recording the way the Stop button
// does.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

class Interruptions : public QObject {
    Q_OBJECT
  public:
    Interruptions();
    ~Interruptions() override;

  signals:
    void interrupted();

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
