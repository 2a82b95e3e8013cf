// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator's window adds to the graphs on the main panel: titles,
// the shared x mapping of the video and bar graphs, the measurement rate,
// and the export of what is drawn (CSV, PNG, SVG) with the About box.
#include "app/shell.h"
#include "core/viewmodel.h"
#include "fileutil.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "platform/stripchart.h"
#include "ui/forms.h"
#include "views/export.h"
#include "views/ratedisplay.h"
#include "views/rollgraph.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// The rows of a CSV text, each split into numbers; the header apart.
QList<QList<double>> csvRows(const QString& csv, QString* header) {
    QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    *header = lines.isEmpty() ? QString() : lines.takeFirst();
    QList<QList<double>> rows;
    for (const QString& line : lines) {
        QList<double> row;
        for (const QString& cell : line.split(','))
            row << cell.toDouble();
        rows << row;
    }
    return rows;
}

// Answers the export's dialogs: the file to write, yes to overwriting it;
// keeps the messages shown.
struct ScriptedPopups : PopupSeam {
    QString path;
    QStringList messages;
    void message(const QString&, const QString& text) override { messages << text; }
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return path;
    }
};

// While it lives, files this process writes cannot grow past 64 bytes, as on
// a full disk: a write beyond fails instead of raising SIGXFSZ.
// Unlike a folder without write permission, this holds for root as well.
class FullDisk {
  public:
    FullDisk() : previous(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit cap = saved;
        cap.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

  private:
    rlimit saved{};
    void (*previous)(int);
};

// The export menu's entry; submenu empty for the entries of the menu itself.
QAction* menuAction(const QString& submenu, const QString& entry) {
    QMenu* menu = forms().mainPanel->findChild<QPushButton*>(kExportButtonName)->menu();
    for (QAction* a : menu->actions())
        if (a->text() == submenu && a->menu()) menu = a->menu();
    for (QAction* a : menu->actions())
        if (a->text() == entry) return a;
    return nullptr;
}
} // namespace

class TstGraphExport : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void init() {
        setProjectDir(dir.path());
        if (!panelsLoaded()) QVERIFY(LoadPanels());
        resetConsoleState();
        showPanels(); // the graphs have their laid-out size
        QVERIFY(QTest::qWaitForWindowExposed(forms().mainPanel));
        sensor().geometry.ccdvirtpixel = 4096;
        sensor().geometry.ADCMAX = 1024;
        for (int i = 0; i < 256; ++i)
            sensor().geometry.xArray[i] = 1 + i * 16.0;
    }

    void axesCarryTitlesWithUnits() {
        QCOMPARE(forms().main.GRAPHVideo->axisCaption(VAL_XAXIS), QString("pixel"));
        QCOMPARE(forms().main.GRAPHVideo->axisCaption(VAL_LEFT_YAXIS), QString("ADC counts"));
        QCOMPARE(forms().main.BARGRAPH->axisCaption(VAL_XAXIS), QString("pixel"));
        auto* roll = forms().main.GRAPHRaw;
        QCOMPARE(roll->axisCaption(VAL_XAXIS), QString("samples ago"));
        QCOMPARE(roll->axisCaption(VAL_LEFT_YAXIS), QString("pixel"));
    }

    // An edge at pixel p lies at the same screen x in both graphs.
    void videoAndBarGraphShareTheXMapping() {
        sensor().video.adcbuf.fill(500);
        updateVideoView();
        const PlotMapping v = forms().main.GRAPHVideo->currentMapping();
        const PlotMapping b = forms().main.BARGRAPH->currentMapping();
        for (double pixel : {1.0, 1000.0, 2048.0, 4096.0})
            QCOMPARE(pv(v, pixel), pv(b, pixel));
    }

    // The numbers in the file are the ones the graph holds, point for point.
    void videoProfileCsvIsWhatIsDrawn() {
        for (int i = 0; i < 256; ++i)
            sensor().video.adcbuf[i] = uint16_t((i * 37) % 1000);
        sensor().video.thdArray.fill(409);
        setValue(forms().para2.DROPvthdmode, 0);
        updateVideoView();
        QString header;
        const QList<QList<double>> rows = csvRows(videoProfileCsv(), &header);
        QCOMPARE(header, QString("pixel,video (ADC counts),threshold (ADC counts)"));
        QCOMPARE(rows.size(), 256);
        const GraphCtrl* g = forms().main.GRAPHVideo;
        const GraphPlot* profile = g->plot(g->plotHandles()[0]);
        const GraphPlot* threshold = g->plot(g->plotHandles()[1]);
        for (int i = 0; i < 256; ++i) {
            QCOMPARE(rows[i], (QList<double>{profile->points[i].x(), profile->points[i].y(),
                                             threshold->points[i].y()}));
            QCOMPARE(rows[i], (QList<double>{sensor().geometry.xArray[i],
                                             double(sensor().video.adcbuf[i]), 409.0}));
        }
    }

    void rollHistoryCsvIsWhatIsDrawn() {
        sensor().parameter.para0[TeachValue] = 512;
        for (uint16_t m : {500, 505, 510, 515, 520}) {
            sensor().live.Mvalue = m;
            noteRollSample();
        }
        showRollGraph();
        QString header;
        const QList<QList<double>> rows = csvRows(rollHistoryCsv(), &header);
        QVERIFY(header.startsWith("samples ago,upper limit (pixel),lower limit (pixel)"));
        QCOMPARE(rows.size(), kRollSamples);
        const auto* chart = forms().main.GRAPHRaw;
        for (int age = 0; age < kRollSamples; ++age) {
            QCOMPARE(rows[age][0], double(age));
            for (int t = 1; t <= kRollTraces; ++t)
                QCOMPARE(rows[age][t], chart->traceValues(t)[kRollSamples - 1 - age]);
        }
        QCOMPARE(rows[0][4], 520.0); // the newest value in the first row
        QCOMPARE(rows[4][4], 500.0);
    }

    void emptyGraphsExportNothing() {
        forms().main.GRAPHVideo->DeleteGraphPlot(-1);
        QVERIFY(videoProfileCsv().isEmpty());
    }

    void graphPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "graph.png";
        QTest::newRow("SVG") << "graph.svg";
    }
    void graphPictures() {
        QFETCH(QString, name);
        sensor().video.adcbuf.fill(500);
        updateVideoView();
        GraphCtrl* g = forms().main.GRAPHVideo;
        const QString path = dir.filePath(name);
        QVERIFY(saveGraphImage(g, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(".png")) {
            QCOMPARE(QImage::fromData(bytes, "PNG").size(), g->grab().size());
        } else {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("#ff0000")); // the profile's red
            QVERIFY(bytes.contains("ADC counts"));
        }
        QVERIFY(!saveGraphImage(g, dir.filePath("missing-folder/graph.png")));
    }

    // A write that fails half-way is reported, and the file chosen keeps
    // what it held before.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "Graph as PNG"
                             << "Video graph"
                             << "graph.png";
        QTest::newRow("SVG") << "Graph as SVG"
                             << "Video graph"
                             << "graph.svg";
        QTest::newRow("CSV") << ""
                             << "Video profile as CSV"
                             << "profile.csv";
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, submenu);
        QFETCH(QString, entry);
        QFETCH(QString, name);
        sensor().video.adcbuf.fill(500);
        updateVideoView();
        ScriptedPopups popups;
        popups.path = dir.filePath(name);
        writeAll(popups.path, "the picture of yesterday");
        QAction* action = menuAction(submenu, entry);
        QVERIFY(action);
        setPopupSeam(&popups);
        {
            const FullDisk full;
            action->trigger();
        }
        setPopupSeam(nullptr);
        QCOMPARE(popups.messages, QStringList{QString("Cannot write " + popups.path)});
        QCOMPARE(readAll(popups.path), QByteArray("the picture of yesterday"));
    }

    void menuOffersExportsAndAbout() {
        auto* button = forms().mainPanel->findChild<QPushButton*>(kExportButtonName);
        QVERIFY(button && button->menu());
        QStringList entries;
        for (QAction* a : button->menu()->actions())
            entries << a->text();
        QVERIFY(entries.contains("Roll history as CSV"));
        QVERIFY(entries.contains("Video profile as CSV"));
        QVERIFY(entries.contains("Graph as PNG"));
        QVERIFY(entries.contains("Graph as SVG"));
        QVERIFY(entries.contains("About ORVAN-VA-Zaror"));
        const QString about = aboutText();
        QVERIFY(about.contains(QRegularExpression("^ORVAN-VA-Zaror \\d+\\.\\d+\n")));
        QVERIFY(about.contains("GPL-3.0-or-later"));
        QVERIFY(about.contains(QString::fromLatin1(qVersion())));
    }

    // Shown while RUN runs, gone when it ends. The rate itself is the rate
    // meter's, tested on its own clock in the core.
    void measurementRate() {
        sensor().line.stop_flag = STOP_RUNNING;
        for (int i = 0; i < 12; ++i)
            noteMeasurementSample();
        QTRY_VERIFY(rateDisplayText().endsWith(" samples/s"));
        sensor().requestStop();
        QTRY_VERIFY(rateDisplayText().isEmpty());
    }

  private:
    static double pv(const PlotMapping& m, double pixel) { return m.map(pixel, m.y.min).x(); }
};

QTEST_MAIN(TstGraphExport)
#include "tst_graphexport.moc"
