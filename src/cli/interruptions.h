// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM as an event of the event loop, so that Ctrl-C or a
// service manager's stop ends a RUN or a recording the way the Stop button
// does.
#pragma once

#include <QObject>

// Catches SIGINT and SIGTERM for the rest of the program's run. While an
// Interruptions object exists, a signal is its interrupted(); while none
// does (the start-up, a short command), the signal ends the program as its
// default action would, once beforeEnd has run (it releases the port). The
// signal is taken at the next pass of the event loop.
void catchInterruptions(void (*beforeEnd)());

class Interruptions : public QObject {
    Q_OBJECT
  public:
    Interruptions();
    ~Interruptions() override;

  signals:
    void interrupted();
};
