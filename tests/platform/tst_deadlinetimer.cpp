// SPDX-License-Identifier: GPL-3.0-or-later
// The reply time-out that is started anew for every request: it expires once,
// a full time-out after its last start, and never after a stop; a shorter
// time-out given while a longer one runs takes effect.
#include "platform/deadlinetimer.h"
#include "platform/events.h"

#include <QTest>
#include <QTimer>

class TstDeadlineTimer : public QObject {
    Q_OBJECT

  private slots:
    void expiresAfterItsLastStart_data() {
        QTest::addColumn<QList<int>>("startsAt");   // ms after the test's start
        QTest::addColumn<QList<int>>("timeOutsMs"); // given at each start
        QTest::addColumn<int>("stopAt");            // ms; -1: no stop
        QTest::addColumn<int>("expiresAfter");      // ms; -1: never expires
        QTest::addColumn<int>("expiresBefore");     // ms
        QTest::newRow("started again before each time-out")
            << QList<int>{0, 20, 40, 60, 80, 100, 120} << QList<int>(7, 50) << -1 << 170 << 1000;
        QTest::newRow("stopped") << QList<int>{0} << QList<int>{50} << 20 << -1 << 0;
        QTest::newRow("stopped, then started again")
            << QList<int>{0, 60} << QList<int>{40, 40} << 20 << 100 << 1000;
        QTest::newRow("shortened while it runs")
            << QList<int>{0, 10} << QList<int>{400, 30} << -1 << 40 << 400;
    }
    void expiresAfterItsLastStart() {
        QFETCH(QList<int>, startsAt);
        QFETCH(QList<int>, timeOutsMs);
        QFETCH(int, stopAt);
        QFETCH(int, expiresAfter);
        QFETCH(int, expiresBefore);
        const double start = Timer();
        QList<double> expiries; // ms after the start
        DeadlineTimer timeOut([&] { expiries << (Timer() - start) * 1000.0; });
        for (int i = 0; i < startsAt.size(); ++i) {
            const double seconds = timeOutsMs[i] / 1000.0;
            QTimer::singleShot(startsAt[i], Qt::PreciseTimer, this,
                               [&timeOut, seconds] { timeOut.start(seconds, systemClock()); });
        }
        if (stopAt >= 0)
            QTimer::singleShot(stopAt, Qt::PreciseTimer, this, [&] { timeOut.stop(); });
        sleepUntil([] { return false; }, start + 0.6);
        if (expiresAfter < 0) {
            QVERIFY2(expiries.isEmpty(), qPrintable(QString::number(expiries.value(0))));
            QVERIFY(!timeOut.isActive());
            return;
        }
        QCOMPARE(expiries.size(), 1);
        QVERIFY2(expiries[0] >= expiresAfter && expiries[0] < expiresBefore,
                 qPrintable(QString::number(expiries[0])));
        QVERIFY(!timeOut.isActive());
    }
};

QTEST_GUILESS_MAIN(TstDeadlineTimer)
#include "tst_deadlinetimer.moc"
