// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view: what its graphs draw (limits at the values computed
// by hand, marks at the points that break a run rule, the tolerance band,
// the histogram), a long series reduced with a note, record files opened
// (their calibration, a malformed file), a recording drawn live, and the
// operator's subgroup size and hand band, also on the recorder panel.
#include "core/recordfile.h"
#include "fileutil.h"
#include "link/simfixture.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "recorder/gaugestudyview.h"
#include "recorder/recorder.h"
#include "recorder/recpanelhelpers.h"
#include "recorder/statsview.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <functional>
#include <sys/stat.h>

namespace {
using Values = QList<int>;

// A record file of the values as micrometres (and as pixels), with the
// scale given.
QString writeRecord(const QString& path, const Values& values, uint32_t slope = 1024,
                    uint32_t offset = 32767) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(recordHeader({QDateTime(QDate(2026, 12, 1), QTime(8, 0)), 0.1, uint16_t(values.size()),
                          RecPolled, slope, offset}));
    for (int v : values)
        f.write(recordRow({uint16_t(v), 1, 2, 2, uint32_t(v)}));
    return path;
}

// 25 points alternating 100 and 102 (centre 100.96, average moving range 2),
// one point at 110, then eight at 102.
Values shiftedSingles() {
    Values v;
    for (int i = 0; i < 25; ++i)
        v << (i % 2 ? 102 : 100);
    v << 110;
    for (int i = 0; i < 8; ++i)
        v << 102;
    return v;
}

// 25 subgroups of five with mean 100.8 and range 2, a subgroup at 110, and
// one whose mean is on the centre line but whose range is 10.
Values shiftedSubgroups() {
    Values v;
    for (int i = 0; i < 25; ++i)
        v << 100 << 101 << 102 << 101 << 100;
    v << 110 << 110 << 110 << 110 << 110;
    v << 96 << 106 << 101 << 101 << 100;
    return v;
}

QList<double> xs(const GraphCtrl* graph, int handle) {
    QList<double> x;
    if (const GraphPlot* p = graph->plot(handle))
        for (const QPointF& point : p->points)
            x << point.x();
    return x;
}

// The height of a horizontal line (its first point).
double height(const GraphCtrl* graph, int handle) {
    const GraphPlot* p = graph->plot(handle);
    return p && !p->points.empty() ? p->points.front().y() : qQNaN();
}

bool near(double a, double b) {
    return qAbs(a - b) <= 1e-3 * qMax(1.0, qAbs(b));
}
} // namespace

class TstStatsView : public QObject {
    Q_OBJECT
    SimFixture fx;
    Popups popups;

    // Opened once per test, as the operator opens it.
    StatsView& view() { return recorder().statsView ? *recorder().statsView : openStatsView(); }
    QString file(const QString& name) { return fx.dir.filePath(name); }

  private slots:
    void init() {
        fx.start();
        renewRecorder();
        popups = Popups{};
        setPopupSeam(&popups);
        programPaths().proj_dir = fx.dir.path();
    }
    void cleanup() {
        delete recorder().statsView.data();
        setPopupSeam(nullptr);
        fx.stop();
    }

    void controlChart_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("subgroup");
        QTest::addColumn<double>("centre");
        QTest::addColumn<double>("sigma"); // of a plotted point
        QTest::addColumn<double>("rangeCentre");
        QTest::addColumn<double>("rangeUpper");
        QTest::addColumn<QList<double>>("marks"); // point numbers, from 1
        QTest::addColumn<QList<double>>("rangeMarks");
        QTest::newRow("individuals and moving range")
            << shiftedSingles() << 1 << 100.96 << 2 / 1.128 << 2.0 << 3.267 * 2
            << QList<double>{26, 33, 34} << QList<double>{26, 27};
        QTest::newRow("subgroups of five")
            << shiftedSubgroups() << 5 << 100.8 << 2 / 2.326 / std::sqrt(5.0) << 2.0 << 2.114 * 2
            << QList<double>{26} << QList<double>{27};
    }
    // The centre line and control limits lie at the values computed by hand
    // from the first 25 points, the marks at the points that broke a rule
    // and the list names them; the tolerance band is drawn at its limits.
    void controlChart() {
        QFETCH(Values, values);
        QFETCH(int, subgroup);
        QFETCH(double, centre);
        QFETCH(double, sigma);
        QFETCH(double, rangeCentre);
        QFETCH(double, rangeUpper);
        QFETCH(QList<double>, marks);
        QFETCH(QList<double>, rangeMarks);
        recorder().subgroupSize = subgroup;
        recorder().handBand = ToleranceBand{90.0, 112.0};
        QVERIFY(view().openRecordFile(writeRecord(file("chart.dat"), values)));
        const GraphCtrl* g = view().valueGraph();
        const ValueChartPlots& p = view().valuePlots();
        QVERIFY(near(height(g, p.centre), centre));
        QVERIFY(near(height(g, p.upper), centre + 3 * sigma));
        QVERIFY(near(height(g, p.lower), centre - 3 * sigma));
        QCOMPARE(height(g, p.toleranceLower), 90.0);
        QCOMPARE(height(g, p.toleranceUpper), 112.0);
        QCOMPARE(xs(g, p.marks), marks);
        const GraphCtrl* r = view().rangeGraph();
        QVERIFY(near(height(r, view().rangePlots().centre), rangeCentre));
        QVERIFY(near(height(r, view().rangePlots().upper), rangeUpper));
        QCOMPARE(xs(r, view().rangePlots().marks), rangeMarks);
        QStringList listed;
        for (int i = 0; i < view().breakList()->count(); ++i)
            listed << view().breakList()->item(i)->text().section(':', 0, 0);
        QStringList expected;
        for (double x : marks + rangeMarks)
            if (!expected.contains(QString("Point %1").arg(x)))
                expected << QString("Point %1").arg(x);
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.section(' ', 1).toInt() < b.section(' ', 1).toInt();
        });
        QCOMPARE(listed, expected);
        QVERIFY(view().noteText().contains("frozen"));
    }

    // Recompute takes the latest 25 points: after the shift the centre moves.
    void recomputeLimits() {
        Values values = shiftedSingles();
        for (int i = 0; i < 25; ++i)
            values << 200;
        QVERIFY(view().openRecordFile(writeRecord(file("shift.dat"), values)));
        const ValueChartPlots& p = view().valuePlots();
        QVERIFY(near(height(view().valueGraph(), p.centre), 100.96));
        for (QPushButton* b : view().findChildren<QPushButton*>())
            if (b->text() == "Recompute limits") b->click();
        QCOMPARE(height(view().valueGraph(), view().valuePlots().centre), 200.0);
        QVERIFY(view().noteText().contains("recomputed"));
    }

    // The bars hold every value; the curve is the normal density of the
    // mean and s scaled to the bars; the band's limits stand upright.
    void histogram() {
        recorder().handBand = ToleranceBand{95.0, 115.0};
        const Values values = shiftedSingles();
        QVERIFY(view().openRecordFile(writeRecord(file("hist.dat"), values)));
        const GraphCtrl* g = view().histogramGraph();
        const HistogramPlots& p = view().histogramPlots();
        double total = 0, width = 0;
        for (int bar : p.bars) {
            total += g->plot(bar)->rect.height();
            width = g->plot(bar)->rect.width();
        }
        QCOMPARE(total, double(values.size()));
        const RecStats& s = view().series().stats();
        double peak = 0;
        for (const QPointF& point : g->plot(p.curve)->points)
            peak = qMax(peak, point.y());
        const double expected =
            values.size() * width / (*s.standardDeviation() * std::sqrt(2 * M_PI));
        QVERIFY(qAbs(peak - expected) < 0.01 * expected);
        QCOMPARE(xs(g, p.toleranceLower), (QList<double>{95, 95}));
        QCOMPARE(xs(g, p.toleranceUpper), (QList<double>{115, 115}));
    }

    void longSeries_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("as many points as columns") << kChartColumns << false;
        QTest::newRow("five times as many") << 5 * kChartColumns << true;
    }
    // A long series shows the minimum and maximum per column and says so.
    void longSeries() {
        QFETCH(int, rows);
        QFETCH(bool, reduced);
        Values values;
        for (int i = 0; i < rows; ++i)
            values << 1000 + (i * 7919) % 50;
        QVERIFY(view().openRecordFile(writeRecord(file("long.dat"), values)));
        const GraphPlot* plot = view().valueGraph()->plot(view().valuePlots().values);
        QVERIFY(plot->points.size() <= size_t(2 * kChartColumns));
        QCOMPARE(view().noteText().contains("reduced for display"), reduced);
        double low = 1e9, high = -1e9;
        for (const QPointF& p : plot->points) {
            low = qMin(low, p.y());
            high = qMax(high, p.y());
        }
        QCOMPARE(low, 1000.0);
        QCOMPARE(high, 1049.0);
    }

    // Opened through its button: the file dialog, the band of the parameter
    // set in force on the file's own scale (slope 2 um/pixel, offset 10 um).
    void openThroughTheDialog() {
        sensor().parameter.para0[TeachValue] = 2048;
        sensor().parameter.para0[HardwareMode] = 0;
        sensor().parameter.para0[UpperTolerance] = 100;
        sensor().parameter.para0[LowerTolerance] = 50;
        popups.chosen = writeRecord(file("RECORD.DAT"), shiftedSingles(), 2048, 32777);
        for (QPushButton* b : view().findChildren<QPushButton*>())
            if (b->text() == "Open record file...") b->click();
        QCOMPARE(popups.asked.last().section('|', 2, 2), QString("*.dat"));
        QVERIFY(view().showsFile());
        QCOMPARE(view().series().stats().count(), shiftedSingles().size());
        const GraphCtrl* g = view().valueGraph();
        QCOMPARE(height(g, view().valuePlots().toleranceLower), 1998.0 * 2 + 10);
        QCOMPARE(height(g, view().valuePlots().toleranceUpper), 2148.0 * 2 + 10);
    }

    void malformedFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a record file") << QByteArray("hello\r\nworld\r\n");
        QTest::newRow("header cut short") << recordHeader({}).left(40);
        QTest::newRow("binary") << QByteArray(300, '\xff');
    }
    // A file that is not a record file is told and changes nothing.
    void malformedFile() {
        QFETCH(QByteArray, text);
        struct Told : Popups {
            QStringList messages;
            void message(const QString&, const QString& text) override { messages << text; }
        } told;
        setPopupSeam(&told);
        QVERIFY(view().openRecordFile(writeRecord(file("good.dat"), {1, 2, 3})));
        QFile bad(file("bad.dat"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(text);
        bad.close();
        QVERIFY(!view().openRecordFile(bad.fileName()));
        QCOMPARE(told.messages.size(), 1);
        QVERIFY2(told.messages.first().contains("is not a record file.\nLine "),
                 qPrintable(told.messages.first()));
        QCOMPARE(view().series().stats().count(), 3);
        setPopupSeam(&popups);
    }

    // A FIFO chosen by mistake is refused at once, not waited on.
    void fifoIsRefused() {
        const QString path = file("fifo.dat");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(!view().openRecordFile(path));
        QCOMPARE(popups.told.size(), 1);
        QVERIFY2(popups.told.first().contains("not a regular file"), qPrintable(popups.told[0]));
    }

    // What the labels show is what a screen reader reads: a file name as it
    // is, never taken as markup, and the figures rather than a fixed name.
    void labelsReadAsShown() {
        QVERIFY(view().openRecordFile(writeRecord(file("<b>bold.dat"), {5, 6, 7})));
        QStringList shown;
        for (QLabel* label : view().findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;
            shown << label->text();
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
            QCOMPARE(read->text(QAccessible::Name), label->text());
        }
        QVERIFY2(shown.filter("Record file <b>bold.dat (3 rows)").size() == 1,
                 qPrintable(shown.join('\n')));
        QVERIFY2(shown.filter(QRegularExpression("^n = 3 .* Cpk = ")).size() == 1,
                 qPrintable(shown.join('\n')));
    }

    // A row that cannot be read is left out and counted.
    void badRowIsLeftOut() {
        const QString path = writeRecord(file("rows.dat"), {5, 6, 7});
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("12\tx\r\n8\t1\t2\t2\t8\r\n");
        f.close();
        QVERIFY(view().openRecordFile(path));
        QCOMPARE(view().series().stats().count(), 4);
        bool told = false;
        for (QLabel* l : view().findChildren<QLabel*>())
            told = told || l->text().contains("1 rows unreadable");
        QVERIFY(told);
    }

    // A recording is drawn while it runs, from the view opened before it.
    void followsARecording() {
        SimFixture::openIdentified();
        programPaths().rec_fname = file("live.dat");
        view();
        setValue(forms().recorder.DROPrs232mode, RecPolled);
        setValue(forms().recorder.NUMsample, 30);
        setValue(forms().recorder.NUMinctime, 0.0);
        int drawnDuring = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!recorder().recording) return;
            if (const GraphPlot* p = view().valueGraph()->plot(view().valuePlots().values))
                drawnDuring = qMax(drawnDuring, int(p->points.size()));
        });
        watch.start(1);
        forms().recorder.CBTNStartRecord->click();
        QVERIFY(sleepUntil([] { return !recorder().recording; }, Timer() + 30));
        QVERIFY(sleepUntil(
            [&] {
                const GraphPlot* p = view().valueGraph()->plot(view().valuePlots().values);
                return p && p->points.size() == 30;
            },
            Timer() + 5));
        QVERIFY(drawnDuring > 0);
        const GraphPlot* p = view().valueGraph()->plot(view().valuePlots().values);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(p->points[size_t(i)].y(),
                     quantityValue(recorder().samples[size_t(i)], StatsQuantity::Micrometres));
    }

    // The subgroup size and the hand band count on the recorder panel too.
    void subgroupAndHandBand() {
        for (int i = 0; i < 40; ++i)
            recorder().samples.push_back({uint16_t(100 + i % 7), 0, 0, 0, uint32_t(200 + i % 7)});
        restartStatistics();
        view();
        view().findChild<QSpinBox*>()->setValue(5);
        QCOMPARE(view().series().chart().subgroupSize(), 5);
        QVERIFY(forms().recorder.PXCPK->toolTip().contains(
            "average range of subgroups of 5 / d2 (2.326)"));
        QCheckBox* hand = view().findChild<QCheckBox*>();
        QList<QDoubleSpinBox*> limits = view().findChildren<QDoubleSpinBox*>();
        hand->setChecked(true);
        limits[0]->setValue(180);
        limits[1]->setValue(230);
        RecStats expected(5);
        for (const RecordSample& s : recorder().samples)
            expected.add(double(s.umValue));
        const std::optional<ToleranceBand> band = ToleranceBand{180, 230};
        QCOMPARE(forms().recorder.UMCP->text(), QString::number(*expected.cp(band), 'f', 2));
        QCOMPARE(forms().recorder.UMPPK->text(), QString::number(*expected.ppk(band), 'f', 2));
        QCOMPARE(height(view().valueGraph(), view().valuePlots().toleranceUpper), 230.0);
        hand->setChecked(false);
        QVERIFY(!recorder().handBand);
    }

    void exports_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("control chart as CSV")
            << "Control chart as CSV"
            << "chart.csv" << QByteArray("first point,last point,");
        QTest::newRow("histogram as CSV")
            << "Histogram as CSV"
            << "hist.csv" << QByteArray("bin from (\xc2\xb5m),bin to");
        QTest::newRow("control chart as PNG") << "Control chart as PNG"
                                              << "chart.png" << QByteArray("\x89PNG");
        QTest::newRow("histogram as SVG") << "Histogram as SVG"
                                          << "hist.svg" << QByteArray("<?xml");
    }
    // Each graph is exported from the Export menu into the file chosen; the
    // control chart's CSV has a row per point with the limits drawn.
    void exports() {
        QFETCH(QString, action);
        QFETCH(QString, file);
        QFETCH(QByteArray, begins);
        QVERIFY(view().openRecordFile(writeRecord(this->file("e.dat"), shiftedSingles())));
        popups.chosen = this->file(file);
        QPushButton* exportButton = nullptr;
        for (QPushButton* b : view().findChildren<QPushButton*>())
            if (b->text() == "Export") exportButton = b;
        QVERIFY(exportButton && exportButton->menu());
        bool triggered = false;
        for (QAction* a : exportButton->menu()->actions())
            if (a->text() == action) {
                a->trigger();
                triggered = true;
            }
        QVERIFY(triggered);
        const QByteArray written = readAll(popups.chosen);
        QVERIFY2(written.startsWith(begins), written.left(40).constData());
        if (file != "chart.csv") return;
        const QList<QByteArray> rows = written.trimmed().split('\n');
        QCOMPARE(rows.size(), 1 + shiftedSingles().size());
        const QList<QByteArray> first = rows[1].split(',');
        QCOMPARE(first[6].toDouble(), height(view().valueGraph(), view().valuePlots().centre));
        QCOMPARE(first[8].toDouble(), height(view().valueGraph(), view().valuePlots().upper));
    }

    void keyboardAndNames_data() {
        QTest::addColumn<std::function<QWidget*()>>("open");
        QTest::newRow("statistics view") << std::function<QWidget*()>([] {
            forms().recorder.BTNStatistics->click();
            return static_cast<QWidget*>(recorder().statsView.data());
        });
        QTest::newRow("gauge study") << std::function<QWidget*()>([] {
            forms().recorder.BTNGaugeStudy->click();
            return static_cast<QWidget*>(recorder().gaugeStudy.data());
        });
    }
    // Each window opens from its button on the recorder panel; every control
    // in it is reached by Tab and named after its visible label.
    void keyboardAndNames() {
        QFETCH(std::function<QWidget*()>, open);
        QWidget* w = open();
        QVERIFY(w && w->isVisible());
        QList<QWidget*> chain;
        for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain())
            chain << next;
        for (QWidget* control : w->findChildren<QWidget*>()) {
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(w) ||
                control->focusProxy() || qobject_cast<QLineEdit*>(control))
                continue;
            QVERIFY2(chain.contains(control), qPrintable(control->metaObject()->className()));
            QVERIFY2(!control->accessibleName().isEmpty(),
                     qPrintable(control->metaObject()->className()));
            if (auto* b = qobject_cast<QAbstractButton*>(control))
                QCOMPARE(control->accessibleName(), b->text().remove('&'));
        }
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy())
                QCOMPARE(label->buddy()->accessibleName(), label->text().remove('&'));
        delete recorder().gaugeStudy.data();
    }
};

QTEST_MAIN(TstStatsView)
#include "tst_statsview.moc"
