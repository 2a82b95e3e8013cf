// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's result: the name a save dialog gives a file typed without
// an extension, and whether the chosen file exists.
#include "fileutil.h"
#include "platform/popups.h"

#include <QTemporaryDir>

namespace {
// Answers every file dialog with one scripted path.
struct TypedName : PopupSeam {
    QString path;
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return false; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return path;
    }
};
} // namespace

class TstPopups : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TypedName typed;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        writeAll(dir.filePath("old.ini"), "old");
        setPopupSeam(&typed);
    }
    void cleanupTestCase() { setPopupSeam(nullptr); }

    void fileSelect_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer"); // in the test folder; empty: cancelled
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("path");
        const int save = VAL_SAVE_BUTTON, load = VAL_LOAD_BUTTON;
        QTest::newRow("save, typed without extension")
            << "*.ini" << save << "mine" << 2 << "mine.ini";
        QTest::newRow("save, the named file exists") << "*.ini" << save << "old" << 1 << "old.ini";
        QTest::newRow("save, own extension kept")
            << "*.ini" << save << "mine.txt" << 2 << "mine.txt";
        QTest::newRow("save, dot in a folder name")
            << "*.cfg" << save << "v1.2/mine" << 2 << "v1.2/mine.cfg";
        QTest::newRow("save, record file") << "*.dat" << save << "RUN7" << 2 << "RUN7.dat";
        QTest::newRow("save, mask without extension") << "*" << save << "mine" << 2 << "mine";
        QTest::newRow("load, name as chosen") << "*.ini" << load << "old" << 2 << "old";
        QTest::newRow("cancelled") << "*.ini" << save << "" << 0 << "";
    }
    void fileSelect() {
        QFETCH(int, mode);
        QFETCH(QString, mask);
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QFETCH(int, result);
        typed.path = answer.isEmpty() ? QString() : dir.filePath(answer);
        QString chosen;
        QCOMPARE(
            FileSelectPopup(dir.path(), "default", mask, "title", FileSelectMode(mode), &chosen),
            result);
        QCOMPARE(chosen, path.isEmpty() ? QString() : dir.filePath(path));
    }
};

QTEST_MAIN(TstPopups)
#include "tst_popups.moc"
