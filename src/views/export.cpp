// SPDX-License-Identifier: GPL-3.0-or-later
#include "export.h"

#include "platform/appdir.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "platform/stripchart.h"
#include "ui/forms.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <QSvgGenerator>

namespace {
// Offers the graphs' contents as CSV text and as PNG or SVG pictures, from a menu added to the
// main panel. Each export action builds its content when triggered, asks for a path and hands the
// finished bytes to writeFile(), which replaces the target as a whole. exportText() and
// exportImage() talk to the operator and report a failed write, while saveFileWhole() and
// saveGraphImage() only return false.
const QString kTitle = QStringLiteral("Export");
// In the order of the chart's traces: the first name heads trace 1.
const QStringList kRollColumns{
    QStringLiteral("upper limit (pixel)"),    QStringLiteral("lower limit (pixel)"),
    QStringLiteral("teach value (pixel)"),    QStringLiteral("value (pixel)"),
    QStringLiteral("lower envelope (pixel)"), QStringLiteral("upper envelope (pixel)")};
const QStringList kVideoColumns{QStringLiteral("video (ADC counts)"),
                                QStringLiteral("threshold (ADC counts)"),
                                QStringLiteral("dynamic threshold (ADC counts)")};

// The shortest text that reads back as the same double.
QString number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Replaces the file only when every byte was written: a full disk or a
// failed write leaves the old file as it was.
bool writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QSaveFile file(path);
    // The extra mode is a flag added to WriteOnly: Text converts line feeds to the platform's line
    // ends, and NotOpen is zero and leaves the bytes as they are.
    if (!file.open(QIODevice::WriteOnly | mode)) return false;
    // A disk that takes only part of the bytes reports no error of its own,
    // and commit() misses a short write made while it flushes: flush first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // The bytes have gone to a temporary file so far; the commit moves it into place of the
    // target.
    return file.commit();
}

// The graph as a picture in memory: PNG, or SVG when svg is set.
bool renderGraph(QWidget* graph, bool svg, QBuffer* out) {
    if (!svg) return graph->grab().save(out, "PNG");
    QSvgGenerator generator;
    generator.setOutputDevice(out);
    // Size and view box are both the widget's, so one drawing unit stays one widget pixel.
    generator.setSize(graph->size());
    generator.setViewBox(graph->rect());
    generator.setTitle(graph->accessibleName().isEmpty() ? graph->objectName()
                                                         : graph->accessibleName());
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    graph->render(&painter);
    // The generator writes its document when painting ends, so the buffer is complete only after
    // this call.
    return painter.end();
}

// Asks for a file to write; empty when the operator cancelled or declined
// to overwrite an existing one.
QString chooseFile(const QString& defaultName, const QString& mask) {
    QString path;
    const int found =
        FileSelectPopup(programPaths().proj_dir, defaultName, mask, kTitle, VAL_SAVE_BUTTON, &path);
    // 0 means that no file was chosen and 1 that the chosen file exists; only the latter needs the
    // question about overwriting.
    if (found == 0) return {};
    if (found == 1 &&
        !ConfirmPopup(kTitle, QStringLiteral("%1 already exists - overwrite ?").arg(path)))
        return {};
    return path;
}

void addImageMenu(QMenu* menu, const QString& format, const QString& mask) {
    QMenu* images = menu->addMenu(QStringLiteral("Graph as %1").arg(format));
    const struct {
        QWidget* graph;
        const char* title;
        const char* file;
    } graphs[] = {{forms().main.GRAPHRaw, "Roll graph", "roll-graph"},
                  {forms().main.GRAPHVideo, "Video graph", "video-graph"},
                  {forms().main.BARGRAPH, "Edge bar graph", "edge-bar-graph"}};
    for (const auto& g : graphs) {
        const QString name = QStringLiteral("%1.%2").arg(QLatin1String(g.file), format.toLower());
        // The entry, name and mask are captured by value, because the table and the loop variables
        // are gone by the time the action is triggered. The name for the roll graph as PNG is
        // "roll-graph.png".
        QObject::connect(images->addAction(QString::fromLatin1(g.title)), &QAction::triggered,
                         images, [g, name, mask] { exportImage(g.graph, name, mask); });
    }
}
} // namespace

void exportText(const QString& text, const QString& defaultName) {
    // Tested before the file dialog, so the operator is not asked for a name when there is nothing
    // to write.
    if (text.isEmpty()) {
        MessagePopup(kTitle, QStringLiteral("Nothing to export yet: the graph is empty."));
        return;
    }
    const QString path = chooseFile(defaultName, QStringLiteral("*.csv"));
    // An empty path means cancelled: nothing is written and no message appears.
    if (!path.isEmpty() && !writeFile(path, text.toUtf8(), QIODevice::Text))
        MessagePopup(kTitle, QStringLiteral("Cannot write %1").arg(path));
}

void exportImage(QWidget* graph, const QString& defaultName, const QString& mask) {
    const QString path = chooseFile(defaultName, mask);
    if (!path.isEmpty() && !saveGraphImage(graph, path))
        MessagePopup(kTitle, QStringLiteral("Cannot write %1").arg(path));
}

bool saveFileWhole(const QString& path, const QByteArray& bytes) {
    return writeFile(path, bytes, QIODevice::NotOpen);
}

QString rollHistoryCsv() {
    const auto* chart = forms().main.GRAPHRaw;
    std::vector<std::vector<double>> traces;
    // The chart numbers its traces from 1, while the vector and the column names start at 0.
    for (int t = 1; t <= chart->traceCount(); ++t)
        traces.push_back(chart->traceValues(t));
    // The empty text makes exportText() say that there is nothing to export.
    if (traces.empty() || traces.front().empty()) return {};
    QString csv = QStringLiteral("samples ago,") +
                  kRollColumns.mid(0, int(traces.size())).join(QLatin1Char(',')) + '\n';
    const std::size_t n = traces.front().size();
    for (std::size_t age = 0; age < n; ++age) {
        QStringList row{QString::number(age)};
        // Traces hold the oldest value first and the rows run from the newest back: with 5 values,
        // age 0 reads index 4 and age 4 reads index 0. The row count comes from the first trace,
        // so the others must be at least as long.
        for (const auto& values : traces)
            row << number(values[n - 1 - age]);
        csv += row.join(QLatin1Char(',')) + '\n';
    }
    return csv;
}

QString videoProfileCsv() {
    const auto* graph = forms().main.GRAPHVideo;
    std::vector<const GraphPlot*> curves;
    for (int handle : graph->plotHandles())
        if (const GraphPlot* p = graph->plot(handle); p->kind == PLOT_XY && curves.size() < 3)
            curves.push_back(p);
    if (curves.empty()) return {};
    QString csv = QStringLiteral("pixel,") +
                  kVideoColumns.mid(0, int(curves.size())).join(QLatin1Char(',')) + '\n';
    for (std::size_t i = 0; i < curves.front()->points.size(); ++i) {
        QStringList row{number(curves.front()->points[i].x())};
        // The first curve sets the rows and the pixel column. A shorter curve leaves its cell
        // empty, which keeps the later columns in place.
        for (const GraphPlot* c : curves)
            row << (i < c->points.size() ? number(c->points[i].y()) : QString());
        csv += row.join(QLatin1Char(',')) + '\n';
    }
    return csv;
}

bool saveGraphImage(QWidget* graph, const QString& path) {
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    // The ending of the path alone picks the format: ".svg" in upper or lower case gives SVG,
    // anything else PNG.
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // The picture is finished in memory first, so a failed rendering does not touch the file.
    return renderGraph(graph, svg, &picture) && writeFile(path, picture.data(), QIODevice::NotOpen);
}

QString aboutText() {
    // The first Qt version is that of the library running now, the second that of the headers at
    // build time; the two can differ.
    return QStringLiteral("ORVAN-VA-Zaror %1\nOperator's console of the ORVAN-QM laser "
                          "thru-beam gauge.\n\nLicence: GNU General Public License, version 3 "
                          "or later (GPL-3.0-or-later).\nQt %2 (built with Qt %3)")
        .arg(QStringLiteral(VA_VERSION), QString::fromLatin1(qVersion()),
             QStringLiteral(QT_VERSION_STR));
}

void installExportMenu() {
    // The object name marks the button as installed, so a second call adds nothing.
    if (forms().mainPanel->findChild<QPushButton*>(QLatin1String(kExportButtonName))) return;
    auto* button = new QPushButton(QStringLiteral("Export / About"), forms().mainPanel);
    button->setObjectName(QLatin1String(kExportButtonName));
    // Beside Export-Cfg and Import-Cfg, in their row.
    QWidget* importCfg = forms().main.BTNImportCfg;
    for (QBoxLayout* row : forms().mainPanel->findChildren<QBoxLayout*>())
        if (const int at = row->indexOf(importCfg); at >= 0) row->insertWidget(at + 1, button);
    // The button owns the menu through this parent, since setMenu() does not take ownership; the
    // main panel in turn owns the button.
    auto* menu = new QMenu(button);
    QObject::connect(menu->addAction(QStringLiteral("Roll history as CSV")), &QAction::triggered,
                     menu,
                     [] { exportText(rollHistoryCsv(), QStringLiteral("roll-history.csv")); });
    QObject::connect(menu->addAction(QStringLiteral("Video profile as CSV")), &QAction::triggered,
                     menu,
                     [] { exportText(videoProfileCsv(), QStringLiteral("video-profile.csv")); });
    addImageMenu(menu, QStringLiteral("PNG"), QStringLiteral("*.png"));
    addImageMenu(menu, QStringLiteral("SVG"), QStringLiteral("*.svg"));
    menu->addSeparator();
    QObject::connect(menu->addAction(QStringLiteral("About ORVAN-VA-Zaror")), &QAction::triggered,
                     menu,
                     [] { MessagePopup(QStringLiteral("About ORVAN-VA-Zaror"), aboutText()); });
    button->setMenu(menu);
    QWidget::setTabOrder(forms().main.BTNImportCfg, button); // reading order: after Import-Cfg
    // A child added to a panel that is already visible stays hidden until it is shown.
    button->show();
}
