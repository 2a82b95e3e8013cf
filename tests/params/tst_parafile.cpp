// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

class Tstparafile : public QObject {
    Q_OBJECT
  private slots:
    void placeholder() {}
};

QTEST_MAIN(Tstparafile)
#include "tst_parafile.moc"
