// SPDX-License-Identifier: GPL-3.0-or-later
// Which folder counts as the program's directory.
#include "platform/appdir.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
enum Holder { OwnFolder, OtherGroup, OtherOwner };
constexpr uid_t kStranger = 4242; // an id no account of a test machine uses

// The user the check is made for, after handing the folder to holder: root
// can give the folder away; any other user asks on behalf of a stranger.
bool prepare(const QString& dir, Holder holder, uid_t* user) {
    const QByteArray path = QFile::encodeName(dir);
    *user = getuid();
    if (holder == OtherGroup) return getuid() == 0 && chown(path.constData(), -1, kStranger) == 0;
    if (holder != OtherOwner) return true;
    if (getuid() != 0) {
        *user = getuid() + 1;
        return true;
    }
    return chown(path.constData(), kStranger, -1) == 0;
}

// Whether this user's primary group is a private one, as on Debian.
bool primaryGroupIsPrivate() {
    const passwd* user = getpwuid(getuid());
    const group* grp = user ? getgrgid(user->pw_gid) : nullptr;
    return grp && qstrcmp(grp->gr_name, user->pw_name) == 0 && !grp->gr_mem[0];
}
} // namespace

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

    // A folder another user can write lets that user supply the settings
    // and the com<n> entry that picks the sensor's port.
    void trust_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("holder");
        QTest::addColumn<QString>("distrust"); // words of the reason; empty: trusted
        QTest::newRow("only the user writes") << 0755 << int(OwnFolder) << "";
        QTest::newRow("the user's private group writes too") << 0775 << int(OwnFolder) << "";
        QTest::newRow("everyone writes") << 0777 << int(OwnFolder) << "other users";
        QTest::newRow("everyone writes, sticky as /tmp")
            << 01777 << int(OwnFolder) << "other users";
        QTest::newRow("others write, group does not") << 0703 << int(OwnFolder) << "other users";
        QTest::newRow("a shared group writes") << 0775 << int(OtherGroup) << "its group";
        QTest::newRow("a shared group only reads") << 0755 << int(OtherGroup) << "";
        QTest::newRow("another user's folder") << 0755 << int(OtherOwner) << "another user";
    }
    void trust() {
        QFETCH(int, mode);
        QFETCH(int, holder);
        QFETCH(QString, distrust);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        uid_t user = 0;
        if (!prepare(dir.path(), Holder(holder), &user))
            QSKIP("only root can give a folder to another group");
        if (distrust.isEmpty() && (mode & 020) && !primaryGroupIsPrivate())
            QSKIP("this user's primary group is shared");
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), mode_t(mode)), 0);
        const QString why = folderDistrust(dir.path(), user);
        QVERIFY2(distrust.isEmpty() ? why.isEmpty() : why.contains(distrust), qPrintable(why));
    }

    void rootsFoldersAndMissingFolders() {
        QVERIFY(folderDistrust(QStringLiteral("/"), getuid() + 1).isEmpty());
        QVERIFY(!folderDistrust(QStringLiteral("/no/such/folder"), getuid()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstAppDir)
#include "tst_appdir.moc"
