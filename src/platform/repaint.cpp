// SPDX-License-Identifier: GPL-3.0-or-later
#include "repaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
// The wait after a change: the loop that made it goes on (sends its next
// request) before the picture is painted.
constexpr int kSettleMs = 2;

// Qt asks a window to paint its changed regions with one UpdateRequest, and
// asks no more until that request has been handled. Holding the request back
// and posting it again later therefore delays (and gathers) every repaint of
// the window without losing one.
class RepaintCap : public QObject {
  public:
    RepaintCap(QWidget* window, int framesPerSecond)
        : QObject(window), window(window), intervalMs(1000 / std::max(1, framesPerSecond)) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, &RepaintCap::release);
        sinceLastPaint.start();
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window || event->type() != QEvent::UpdateRequest) return false;
        if (released) {
            released = false;
            sinceLastPaint.restart();
            return false;
        }
        if (!timer.isActive())
            timer.start(std::max<int>(kSettleMs, intervalMs - int(sinceLastPaint.elapsed())));
        return true;
    }

  private:
    void release() {
        released = true;
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest));
    }

    QWidget* window;
    const int intervalMs;
    QTimer timer;
    QElapsedTimer sinceLastPaint;
    bool released = false;
};
} // namespace

void capRepaintRate(QWidget* window, int framesPerSecond) {
    new RepaintCap(window, framesPerSecond);
}
