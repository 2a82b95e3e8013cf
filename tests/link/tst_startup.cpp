// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

class TstStartup : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
