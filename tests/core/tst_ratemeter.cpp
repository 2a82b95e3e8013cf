// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement rate over the last second of arrivals.
#include "core/ratemeter.h"

#include <QTest>

class TstRateMeter : public QObject {
    Q_OBJECT
  private slots:
    void rate_data() {
        QTest::addColumn<QList<double>>("arrivals");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << QList<double>{} << 1.0 << 0.0;
        QTest::newRow("one sample is no rate") << QList<double>{5.0} << 5.0 << 0.0;
        QTest::newRow("steady 40 per second")
            << QList<double>{0.0, 0.025, 0.05, 0.075, 0.1} << 0.1 << 40.0;
        // Only the last second counts: a slow start does not drag a fast run down.
        QTest::newRow("older arrivals leave the window")
            << QList<double>{0.0, 0.5, 2.0, 2.1, 2.2, 2.3} << 2.3 << 10.0;
        QTest::newRow("stream stopped a second ago") << QList<double>{0.0, 0.1, 0.2} << 1.5 << 0.0;
        QTest::newRow("same instant twice") << QList<double>{3.0, 3.0} << 3.0 << 0.0;
    }
    void rate() {
        QFETCH(QList<double>, arrivals);
        QFETCH(double, now);
        QFETCH(double, expected);
        RateMeter meter;
        for (double t : arrivals)
            meter.add(t);
        QVERIFY(qAbs(meter.rate(now) - expected) < 1e-9);
    }
};

QTEST_APPLESS_MAIN(TstRateMeter)
#include "tst_ratemeter.moc"
