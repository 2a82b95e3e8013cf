// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

class Tstmeasure : public QObject {
    Q_OBJECT
  private slots:
    void placeholder() {}
};

QTEST_MAIN(Tstmeasure)
#include "tst_measure.moc"
