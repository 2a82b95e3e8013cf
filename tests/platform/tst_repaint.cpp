// SPDX-License-Identifier: GPL-3.0-or-later
// The repaint cap: changes made faster than the cap are gathered into fewer
// paints, and the last change is always painted. The pace of the live
// displays: a refresh at once, then at most one per interval, showing the
// newest state.
#include "platform/events.h"
#include "platform/refreshpace.h"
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

// A clock that stands still until the test moves it.
struct SteppedClock : Clock {
    double at = 0;
    double now() const override { return at; }
};

// A refresh that shows a value, and counts how often it ran.
struct ShownValue {
    int value = 0;
    int shown = 0;
    int refreshes = 0;
    void refresh() {
        shown = value;
        ++refreshes;
    }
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

    void paceHoldsBackRefreshesWithinTheInterval() {
        SteppedClock clock;
        ShownValue d;
        RefreshPace pace([&d] { d.refresh(); }, 0.04, clock);
        d.value = 1;
        pace.request(); // the first: at once
        QCOMPARE(d.refreshes, 1);

        clock.at = 0.01;
        for (int v : {2, 3, 4}) {
            d.value = v;
            pace.request();
        }
        QCOMPARE(d.refreshes, 1);
        QVERIFY(pace.pending());
        clock.at = 0.04;
        QTRY_COMPARE(d.refreshes, 2); // at the end of the interval, once
        QCOMPARE(d.shown, 4);

        clock.at = 0.5;
        d.value = 5;
        pace.request(); // an interval after the last: at once again
        QCOMPARE(d.refreshes, 3);
        QCOMPARE(d.shown, 5);
    }

    void paceFlushShowsAHeldRefreshNow() {
        SteppedClock clock;
        ShownValue d;
        RefreshPace pace([&d] { d.refresh(); }, 0.04, clock);
        pace.request();
        d.value = 7;
        pace.request();
        pace.flush();
        QCOMPARE(d.refreshes, 2);
        QCOMPARE(d.shown, 7);
        QVERIFY(!pace.pending());
        pace.flush(); // nothing held: nothing to show
        QCOMPARE(d.refreshes, 2);
    }
};

QTEST_MAIN(TstRepaint)
#include "tst_repaint.moc"
