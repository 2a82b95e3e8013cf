// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

class Tstrollgraph : public QObject {
    Q_OBJECT
  private slots:
    void placeholder() {}
};

QTEST_MAIN(Tstrollgraph)
#include "tst_rollgraph.moc"
