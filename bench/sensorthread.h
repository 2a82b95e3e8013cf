// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sensor in a thread and event loop of its own, so that the
// console's work never delays its answers and the CPU time of the main
// thread is the console's alone.
#pragma once

#include "sensorsim.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

#include <ctime>
#include <memory>

inline double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}
// CPU time of the calling thread, and of the whole process.
inline double threadCpuSeconds() {
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}
inline double processCpuSeconds() {
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The simulated sensor in its own thread and event loop.
class SensorThread {
  public:
    explicit SensorThread(const QString& dir) {
        QSemaphore ready;
        thread.reset(QThread::create([this, dir, &ready] {
            SensorSim s;
            ok = s.start() && s.bind(dir, 1);
            sim = &s;
            ready.release();
            QEventLoop loop;
            QObject::connect(QThread::currentThread(), &QThread::finished, &loop,
                             &QEventLoop::quit);
            loop.exec();
            sim = nullptr;
        }));
        thread->start();
        ready.acquire();
    }
    ~SensorThread() {
        thread->quit();
        thread->wait();
    }
    // Runs f on the sensor's thread and waits for it.
    template <typename F> void call(F f) {
        QMetaObject::invokeMethod(
            sim, [this, f] { f(*sim); }, Qt::BlockingQueuedConnection);
    }
    bool ok = false;

  private:
    std::unique_ptr<QThread> thread;
    SensorSim* sim = nullptr;
};
