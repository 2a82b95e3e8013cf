// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint cap: changes made faster than the cap are gathered into fewer
// paints, and the last change is always painted.
#include "platform/events.h"
#include "platform/repaint.h"

#include <QLabel>
#include <QTest>

namespace {
// Counts the paints of a widget and remembers the text each one showed.
class PaintLog : public QObject {
  public:
    explicit PaintLog(QLabel* label) : label(label) { label->installEventFilter(this); }
    int paints = 0;
    QString lastPainted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastPainted = label->text();
        }
        return false;
    }

  private:
    QLabel* label;
};
} // namespace

class TstRepaint : public QObject {
    Q_OBJECT

  private slots:
    void gathersChangesAndPaintsTheLast() {
        QWidget window;
        auto* label = new QLabel(QStringLiteral("start"), &window);
        label->resize(200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        capRepaintRate(&window, 10); // at most one paint per 100 ms
        PaintLog log(label);

        // 40 changes, one every 5 ms: 200 ms allow at most three paints.
        for (int i = 1; i <= 40; ++i) {
            label->setText(QString::number(i));
            sleepUntil([] { return false; }, Timer() + 0.005);
        }
        QTRY_COMPARE(log.lastPainted, QStringLiteral("40"));
        QVERIFY2(log.paints >= 1 && log.paints <= 4, qPrintable(QString::number(log.paints)));
    }
};

QTEST_MAIN(TstRepaint)
#include "tst_repaint.moc"
