// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

class TstConndialog : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TstConndialog)
#include "tst_conndialog.moc"
