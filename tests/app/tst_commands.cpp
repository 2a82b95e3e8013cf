// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

class TstCommands : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
