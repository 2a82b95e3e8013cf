// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder counts as the program's directory.
#include "platform/appdir.h"

#include <QTest>

class TstAppDir : public QObject {
    Q_OBJECT
  private slots:
    // A system-wide install never becomes the program's directory, not even
    // for root, who may write there.
    void systemFolders_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("system");
        QTest::newRow("/usr/bin") << "/usr/bin" << true;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
        QTest::newRow("/bin") << "/bin" << true;
        QTest::newRow("/usr/bin/ with dots") << "/usr/lib/../bin/" << true;
        QTest::newRow("a portable install") << "/home/op/orvan" << false;
        QTest::newRow("/usrdata") << "/usrdata/orvan" << false;
        QTest::newRow("/opt") << "/opt/orvan" << false;
    }
    void systemFolders() {
        QFETCH(QString, dir);
        QFETCH(bool, system);
        QCOMPARE(isSystemFolder(dir), system);
    }
};

QTEST_GUILESS_MAIN(TstAppDir)
#include "tst_appdir.moc"
