// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

class Tstpanelvalues : public QObject {
    Q_OBJECT
  private slots:
    void placeholder() {}
};

QTEST_MAIN(Tstpanelvalues)
#include "tst_panelvalues.moc"
