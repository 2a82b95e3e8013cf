// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's result: the name a save dialog gives a file typed without
// an extension, and whether the chosen file exists; the message boxes show
// their texts as written.
#include "fileutil.h"
#include "platform/popups.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Answers every file dialog with one scripted path.
struct TypedName : PopupSeam {
    // A null path stands for a cancelled dialog.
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
    // The seam is held as a pointer to this member, so cleanupTestCase() takes it out before the
    // object goes.
    TypedName typed;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // The one file that exists in the folder; it decides between the results 1 and 2 in
        // fileSelect().
        writeAll(dir.filePath("old.ini"), "old");
        setPopupSeam(&typed);
    }
    void cleanupTestCase() { setPopupSeam(nullptr); }

    // The result is 0 for a cancelled dialog, 1 when the final name belongs to an existing file
    // and 2 when it does not. The existence check comes after the extension is added: "old"
    // becomes "old.ini" and gives 1.
    void fileSelect_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("answer"); // in the test folder; empty: cancelled
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("path");
        // Copied to int because a value streamed into a row must have exactly the type of its
        // column.
        const int save = VAL_SAVE_BUTTON, load = VAL_LOAD_BUTTON;
        QTest::newRow("save, typed without extension")
            << "*.ini" << save << "mine" << 2 << "mine.ini";
        QTest::newRow("save, the named file exists") << "*.ini" << save << "old" << 1 << "old.ini";
        QTest::newRow("save, own extension kept")
            << "*.ini" << save << "mine.txt" << 2 << "mine.txt";
        // Searching the whole path for a dot would take the one in "v1.2" for an extension and
        // leave out ".cfg"; only the part after the last slash counts.
        QTest::newRow("save, dot in a folder name")
            << "*.cfg" << save << "v1.2/mine" << 2 << "v1.2/mine.cfg";
        QTest::newRow("save, record file") << "*.dat" << save << "RUN7" << 2 << "RUN7.dat";
        QTest::newRow("save, mask without extension") << "*" << save << "mine" << 2 << "mine";
        // Loading adds no extension, so "old" is not found although "old.ini" is there.
        QTest::newRow("load, name as chosen") << "*.ini" << load << "old" << 2 << "old";
        QTest::newRow("cancelled") << "*.ini" << save << "" << 0 << "";
    }
    void fileSelect() {
        QFETCH(int, mode);
        QFETCH(QString, mask);
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QFETCH(int, result);
        // An empty answer must not go through filePath(), which would return the folder itself, a
        // path that no longer means cancelled.
        typed.path = answer.isEmpty() ? QString() : dir.filePath(answer);
        QString chosen;
        QCOMPARE(
            FileSelectPopup(dir.path(), "default", mask, "title", FileSelectMode(mode), &chosen),
            result);
        QCOMPARE(chosen, path.isEmpty() ? QString() : dir.filePath(path));
    }

    // Paths and device names may hold markup; the real boxes show it as text.
    void boxesShowPlainText_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("text");
        QTest::newRow("message, device name")
            << false << "Ask for access to <font color=red size=7>/dev/ttyS0</font>";
        QTest::newRow("question, file name")
            << true << "<img src=x width=1800 height=700>.png already exists - overwrite ?";
    }
    void boxesShowPlainText() {
        QFETCH(bool, question);
        QFETCH(QString, text);
        // Without a seam the popups open real message boxes.
        setPopupSeam(nullptr);
        // Starts as something other than the expected PlainText, so the test also fails if no box
        // was ever seen.
        Qt::TextFormat shown = Qt::AutoText;
        QString shownText;
        QTimer poll; // the box runs its own event loop; close it from there
        // Runs every 10 ms inside the box's event loop and does nothing until the box is the
        // active modal widget. The captured locals are declared before the timer and so outlive
        // it.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->textFormat();
                shownText = box->text();
                // Ends the box without a button being chosen, which ConfirmPopup() must report as
                // false.
                box->done(0);
            }
        });
        // The timer has to run before the popup call, since that call returns only once the box is
        // closed.
        poll.start(10);
        if (question)
            QVERIFY(!ConfirmPopup("title", text));
        else
            MessagePopup("title", text);
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and later dialogs would then be real ones.
        setPopupSeam(&typed);
        QCOMPARE(shownText, text);
        QCOMPARE(shown, Qt::PlainText);
    }
};

QTEST_MAIN(TstPopups)
#include "tst_popups.moc"
