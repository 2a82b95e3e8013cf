// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

class TstSensortype : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TstSensortype)
#include "tst_sensortype.moc"
