// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view's window: its controls, their layout and what each
// does. What is drawn and listed: statsviewshow.cpp.
#include "statsview.h"

#include "recorder.h"

#include "platform/accessibility.h"
#include "platform/appdir.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "platform/readfile.h"
#include "platform/refreshpace.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/export.h"
#include "views/sensor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

#include <fcntl.h>

namespace {
const QString kTitle = QStringLiteral("Statistics");
constexpr double kBandLimit = 1e9; // micrometres either way

// A label for the control, whose accessible name is the label's text.
QLabel* labelFor(QWidget* control, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(plainText(text));
    return label;
}

QDoubleSpinBox* bandSpin(QWidget* parent) {
    auto* spin = new QDoubleSpinBox(parent);
    // A spin box otherwise ranges from 0 to 99.99 and would clamp larger or negative limits.
    spin->setRange(-kBandLimit, kBandLimit);
    spin->setDecimals(1);
    // valueChanged then comes when an entry is finished, not at each key. takeHandBand writes the
    // fields back through showBand, which would disturb a number still being typed.
    spin->setKeyboardTracking(false);
    return spin;
}

GraphCtrl* graph(const QString& name, QWidget* parent) {
    auto* g = new GraphCtrl(parent);
    g->setAccessibleName(name);
    g->setMinimumSize(320, 160);
    return g;
}
} // namespace

// The order matters: makeGraphs labels the charts from the quantity ring and from data, so the
// series is made in the initialiser list and makeSettings runs before it. The series starts empty;
// openStatsView fills it through showRecording. Qt::Window gives the view a window of its own
// although it has a parent.
StatsView::StatsView(QWidget* parent)
    : QWidget(parent, Qt::Window),
      data(std::make_unique<StatsSeries>(StatsQuantity::Micrometres, recorder().subgroupSize)) {
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("StatsView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeButtons());
    layout->addWidget(makeSettings());
    sourceLabel = new QLabel(this);
    figuresLabel = new QLabel(this);
    figuresLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    figuresLabel->setAccessibleDescription(QStringLiteral("Figures"));
    noteLabel = new QLabel(this);
    noteLabel->setWordWrap(true);
    // File names and figures are shown as they are, never taken as markup.
    for (QLabel* l : {sourceLabel, figuresLabel, noteLabel}) {
        l->setTextFormat(Qt::PlainText);
        layout->addWidget(l);
    }
    layout->addWidget(makeGraphs(), 1);
    closeButton = namedButton(QStringLiteral("Close"), this);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    // On the system's clock: the view outlives a session made anew.
    pace = std::make_unique<RefreshPace>([this] { redraw(); }, 1.0 / kLiveRefreshesPerSecond);
    // Last, so that setting the controls up does not set off their slots.
    connectControls();
    resize(1000, 720);
}

StatsView::~StatsView() = default;

QWidget* StatsView::makeButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    openButton = namedButton(QStringLiteral("Open record file..."), row);
    recordingButton = namedButton(QStringLiteral("Show recording"), row);
    recomputeButton = namedButton(QStringLiteral("Recompute limits"), row);
    recomputeButton->setToolTip(
        QStringLiteral("Computes the control limits anew from the latest 25 points"));
    exportButton = namedButton(QStringLiteral("Export"), row);
    auto* menu = new QMenu(exportButton);
    // The menu owns the actions and is the context of the connections, so they end with it. It
    // hangs on the export button, which belongs to this view, whose pointer the acts capture.
    const auto add = [menu](const char* text, auto act) {
        QObject::connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, menu, act);
    };
    // The series and the band are looked up when the entry is chosen, because data is replaced by
    // each rebuild.
    add("Control chart as CSV", [this] {
        exportText(controlChartCsv(*data, band()), QStringLiteral("control-chart.csv"));
    });
    add("Histogram as CSV",
        [this] { exportText(histogramCsv(*data), QStringLiteral("histogram.csv")); });
    for (const char* format : {"PNG", "SVG"}) {
        // Captured by value below, as it is gone after this round of the loop while the acts run
        // later.
        const QString ext = QString::fromLatin1(format).toLower();
        add(QStringLiteral("Control chart as %1").arg(QLatin1String(format)).toUtf8().constData(),
            [this, ext] {
                // chartPane holds the value chart and the range chart, so both go into one
                // picture.
                exportImage(chartPane, QStringLiteral("control-chart.") + ext, "*." + ext);
            });
        add(QStringLiteral("Histogram as %1").arg(QLatin1String(format)).toUtf8().constData(),
            [this, ext] {
                exportImage(histogram, QStringLiteral("histogram.") + ext, "*." + ext);
            });
    }
    exportButton->setMenu(menu);
    for (QWidget* w : {static_cast<QWidget*>(openButton), static_cast<QWidget*>(recordingButton),
                       static_cast<QWidget*>(recomputeButton), static_cast<QWidget*>(exportButton)})
        layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

QWidget* StatsView::makeSettings() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    quantityRing = new QComboBox(box);
    // The order counts: quantity() takes index 1 as pixels and anything else as micrometres.
    quantityRing->addItems(
        {QStringLiteral("Measured value [\u00b5m]"), QStringLiteral("Measured value [pixel]")});
    subgroupSpin = new QSpinBox(box);
    subgroupSpin->setRange(kMinSubgroupSize, kMaxSubgroupSize);
    // The size is shared with the recorder panel, so a new window starts with the one in force.
    subgroupSpin->setValue(recorder().subgroupSize);
    // Typing 10 would otherwise pass through 1 and rebuild everything for that size first.
    subgroupSpin->setKeyboardTracking(false);
    subgroupSpin->setToolTip(QStringLiteral("1: single values with moving ranges (I-MR chart); "
                                            "2 to 10: subgroups of that many values (X\u0304-R "
                                            "chart); Cp and Cpk take their within spread"));
    handBandCheck = new QCheckBox(QStringLiteral("Tolerance by hand"), box);
    handBandCheck->setAccessibleName(handBandCheck->text());
    lowerSpin = bandSpin(box);
    upperSpin = bandSpin(box);
    grid->addWidget(labelFor(quantityRing, QStringLiteral("Quantity"), box), 0, 0);
    grid->addWidget(quantityRing, 0, 1);
    grid->addWidget(labelFor(subgroupSpin, QStringLiteral("Subgroup size"), box), 0, 2);
    grid->addWidget(subgroupSpin, 0, 3);
    grid->addWidget(handBandCheck, 1, 0);
    grid->addWidget(labelFor(lowerSpin, QStringLiteral("Lower tolerance limit [\u00b5m]"), box), 1,
                    1);
    grid->addWidget(lowerSpin, 1, 2);
    grid->addWidget(labelFor(upperSpin, QStringLiteral("Upper tolerance limit [\u00b5m]"), box), 1,
                    3);
    grid->addWidget(upperSpin, 1, 4);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* StatsView::makeGraphs() {
    auto* pane = new QWidget(this);
    auto* layout = new QGridLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // The two charts share a widget of their own so that they can be exported together.
    chartPane = new QWidget(pane);
    auto* charts = new QVBoxLayout(chartPane);
    charts->setContentsMargins(0, 0, 0, 0);
    values = graph(QStringLiteral("Control chart"), chartPane);
    ranges = graph(QStringLiteral("Range chart"), chartPane);
    charts->addWidget(values, 3);
    charts->addWidget(ranges, 2);
    histogram = graph(QStringLiteral("Histogram"), pane);
    breaks = new QListWidget(pane);
    auto* breaksLabel = labelFor(breaks, QStringLiteral("Run rule breaks"), pane);
    // Spans the three rows that hold the histogram, the label and the list beside it.
    layout->addWidget(chartPane, 0, 0, 3, 1);
    layout->addWidget(histogram, 0, 1);
    layout->addWidget(breaksLabel, 1, 1);
    layout->addWidget(breaks, 2, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    labelCharts(*values, *ranges, *histogram, quantity(), data->chart().subgroupSize());
    return pane;
}

void StatsView::connectControls() {
    connect(openButton, &QPushButton::clicked, this, &StatsView::chooseRecordFile);
    connect(recordingButton, &QPushButton::clicked, this, &StatsView::showRecording);
    connect(recomputeButton, &QPushButton::clicked, this, &StatsView::recomputeLimits);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // A StatsSeries holds one quantity only, so a change of quantity needs the samples again.
    connect(quantityRing, &QComboBox::currentIndexChanged, this, &StatsView::rebuild);
    connect(subgroupSpin, &QSpinBox::valueChanged, this, &StatsView::takeSubgroupSize);
    // The check box and both fields lead to one slot, which reads all three.
    connect(handBandCheck, &QCheckBox::toggled, this, &StatsView::takeHandBand);
    connect(lowerSpin, &QDoubleSpinBox::valueChanged, this, &StatsView::takeHandBand);
    connect(upperSpin, &QDoubleSpinBox::valueChanged, this, &StatsView::takeHandBand);
}

StatsQuantity StatsView::quantity() const {
    return quantityRing->currentIndex() == 1 ? StatsQuantity::Pixels : StatsQuantity::Micrometres;
}

// The micrometre scale of what is shown: a file's from its header, a
// recording's from the parameter set.
std::pair<uint32_t, uint32_t> StatsView::scale() const {
    if (fromFile) return {fileHeader.umSlope, fileHeader.umOffset};
    return {sensor().parameter.umSlope, sensor().parameter.umOffset};
}

// Asked anew at each use. A band entered by hand is in micrometres; for pixels it is converted
// with the scale of what is shown, so a file's values are judged by the file's own scale.
std::optional<ToleranceBand> StatsView::band() const {
    const auto [slope, offset] = scale();
    return quantity() == StatsQuantity::Micrometres ? micrometreBandInForce(slope, offset)
                                                    : pixelBandInForce(slope, offset);
}

// The hand band's fields show the band in force while none is entered.
void StatsView::showBand() {
    const auto [slope, offset] = scale();
    // The fields are in micrometres even while the pixels are shown.
    const std::optional<ToleranceBand> inForce = micrometreBandInForce(slope, offset);
    // Without the blockers each change here would call takeHandBand, which calls this method
    // again; with a hand band set, it would also store the new lower limit together with the old
    // upper one.
    const QSignalBlocker lower(lowerSpin), upper(upperSpin), check(handBandCheck);
    handBandCheck->setChecked(recorder().handBand.has_value());
    lowerSpin->setEnabled(recorder().handBand.has_value());
    upperSpin->setEnabled(recorder().handBand.has_value());
    // inForce is empty only when there is no hand band, so a 0.0 put in for a missing band stands
    // in a disabled field.
    lowerSpin->setValue(inForce ? inForce->lower : 0.0);
    upperSpin->setValue(inForce ? inForce->upper : 0.0);
}

// When the box is ticked the fields still show the band in force, so the hand band starts from
// that, to one decimal. Neither the samples nor the control limits depend on the band, so a redraw
// is enough and no rebuild is made.
void StatsView::takeHandBand() {
    if (handBandCheck->isChecked())
        recorder().handBand = ToleranceBand{lowerSpin->value(), upperSpin->value()};
    else
        recorder().handBand.reset();
    // Only after the hand band is stored or cleared, since the fields, the panel and the drawing
    // all read it from the recorder.
    showBand();
    showRecorderStatistics();
    redraw();
}

void StatsView::takeSubgroupSize() {
    // Stored first: restartStatistics and rebuild both read it from the recorder, one for the
    // panel's figures and the other for this view.
    recorder().subgroupSize = subgroupSpin->value();
    restartStatistics();
    rebuild();
}

void StatsView::chooseRecordFile() {
    QString path;
    // A result of 0 means that no file was chosen, and what is shown stays.
    if (FileSelectPopup(programPaths().proj_dir, QStringLiteral("RECORD.DAT"),
                        QStringLiteral("*.dat"), QStringLiteral("Open record file"),
                        VAL_LOAD_BUTTON, &path) == 0)
        return;
    openRecordFile(path);
}

void StatsView::showRecording() {
    // Cleared before the rebuild, which then takes the recorder's samples.
    fromFile = false;
    filePath.clear();
    rebuild();
}

bool StatsView::openRecordFile(const QString& path) {
    // Read into a new series, so that a file that fails leaves the series, path and header on show
    // as they were. readFile has told the operator by then.
    auto fresh = std::make_unique<StatsSeries>(quantity(), recorder().subgroupSize);
    RecordReader reader;
    if (!readFile(path, fresh.get(), &reader)) return false;
    data = std::move(fresh);
    fromFile = true;
    filePath = path;
    // Set before the redraw, as scale() takes slope and offset from this header once fromFile is
    // true.
    fileHeader = reader.header();
    badRows = reader.badRows();
    recomputed = false;
    // The list and its counter belong to the series just replaced and go back to nothing together.
    listedBreaks = 0;
    breaks->clear();
    redraw();
    return true;
}

// On failure the series may already hold the rows before the bad one, so callers pass a fresh one
// and drop it. Each failure is shown to the operator here, and callers need not report it again.
bool StatsView::readFile(const QString& path, StatsSeries* into, RecordReader* reader) {
    QFile file;
    if (const int opened = openRegularFile(path, O_RDONLY, file); opened != 0) {
        MessagePopup(kTitle,
                     QStringLiteral("Cannot open %1: %2").arg(path, readFileErrorText(opened)));
        return false;
    }
    // The samples go straight into the series row by row; no list of them is kept.
    if (readRecord(file, *reader, [into](const RecordSample& s) { into->add(s); })) return true;
    // The first error is the one shown. If the reader lists none, the line it had reached is given
    // with an empty message.
    const RecordFileError error = reader->errors().empty()
                                      ? RecordFileError{reader->lineNumber(), {}}
                                      : reader->errors().front();
    MessagePopup(kTitle, QStringLiteral("%1 is not a record file.\nLine %2: %3")
                             .arg(path)
                             .arg(error.line)
                             .arg(error.message));
    return false;
}

// Quantity and subgroup size are fixed when a series is made, so a change of either means a new
// series fed from the source again: the file is read anew, or the recorder's samples are gone
// through.
void StatsView::rebuild() {
    if (fromFile) {
        auto fresh = std::make_unique<StatsSeries>(quantity(), recorder().subgroupSize);
        RecordReader reader;
        // A file changed on disk since it was opened shows the recording.
        if (!readFile(filePath, fresh.get(), &reader))
            fromFile = false;
        else
            data = std::move(fresh);
    }
    // Tested again instead of an else, because a file that failed just above has cleared fromFile
    // and the recording has to be loaded in its place.
    if (!fromFile) {
        data = std::make_unique<StatsSeries>(quantity(), recorder().subgroupSize);
        for (const RecordSample& s : recorder().samples)
            data->add(s);
    }
    // Limits recomputed on request belonged to the old chart; the new one starts without them.
    recomputed = false;
    listedBreaks = 0;
    breaks->clear();
    // After data is replaced, as the labels take the subgroup size from its chart.
    labelCharts(*values, *ranges, *histogram, quantity(), data->chart().subgroupSize());
    redraw();
}

void StatsView::takeSample(const RecordSample& sample) {
    // Nothing is lost by leaving the sample out: showRecording later reads the recorder's whole
    // list.
    if (fromFile) return;
    data->add(sample);
    // A hidden view counts the sample but asks for no drawing. Drawing goes through pace, so that
    // fast samples do not each cause a redraw.
    if (isVisible()) pace->request();
}

void StatsView::recomputeLimits() {
    // Works on the chart already held; no sample is read again. A rebuild drops the result, since
    // it makes a new chart.
    data->chart().recompute();
    recomputed = true;
    redraw();
}

StatsView& openStatsView() {
    // A QPointer turns null by itself when the window is destroyed, for instance with its parent,
    // and the next call then makes a new one. A window that is only hidden is used again with what
    // it showed.
    QPointer<StatsView>& view = recorder().statsView;
    if (!view) {
        view = new StatsView(forms().recorderPanel);
        // Fills the new view with the samples taken before it was opened.
        view->showRecording();
    }
    view->show();
    view->raise();
    view->activateWindow();
    return *view;
}

// The view is rebuilt from recorder().samples as they are at this call, so samples of the previous
// recording have to be gone from the list by then.
void statsRecordingStarted() {
    // A record file the operator is reading stays; Show recording returns.
    if (StatsView* view = recorder().statsView; view && !view->showsFile()) view->showRecording();
}

// Call once for each sample. One already in the recorder's list when the view was last rebuilt
// would be counted twice.
void statsSampleTaken(const RecordSample& sample) {
    if (StatsView* view = recorder().statsView) view->takeSample(sample);
}

// Draws directly and not through pace, so that the last samples show at once.
void statsRecordingEnded() {
    if (StatsView* view = recorder().statsView; view && !view->showsFile()) view->redraw();
}
