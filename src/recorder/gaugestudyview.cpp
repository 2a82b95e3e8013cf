// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaugestudyview.h"

#include "recorder.h"

#include "link/session.h"
#include "platform/accessibility.h"
#include "platform/appdir.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Runs a guided measurement of a reference part and shows its figures, run chart and report. The
// start handler creates a polled recording whose signals fill the list of values and the running
// statistics; when the recording ends, the figures and the chart are drawn from those two. The
// reference and tolerance fields are read afresh at each evaluation, so changing them judges the
// held measurements anew without measuring again. The report goes through the same calculation as
// the window. The window itself is made once and kept by the recorder's state.
const QString kTitle = QStringLiteral("Gauge study");
constexpr double kLimit = 1e9; // micrometres either way
const QColor kValueColour{0x1E, 0x90, 0xFF};
const QColor kReferenceColour{0x2E, 0x8B, 0x57};
const QColor kBandColour{0xFF, 0x8C, 0x00};

void addRow(QFormLayout* form, const QString& label, QWidget* control) {
    control->setAccessibleName(plainText(label));
    form->addRow(label, control);
}

QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("\u2014");
}

void plotLine(GraphCtrl& graph, double from, double to, double y, const QColor& colour) {
    const double x[] = {from, to};
    const double ys[] = {y, y};
    graph.PlotXY(x, ys, 2, colour);
}
} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns and deletes
// it.
GaugeStudyView::GaugeStudyView(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("GaugeStudyView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeInputs());
    layout->addWidget(makeButtons());
    statusLabel =
        new QLabel(QStringLiteral("Place the reference part in the beam, then start."), this);
    statusLabel->setTextFormat(Qt::PlainText);
    resultLabel = new QLabel(this);
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resultLabel->setAccessibleDescription(QStringLiteral("Result"));
    chart = new GraphCtrl(this);
    chart->setAccessibleName(QStringLiteral("Run chart"));
    chart->setMinimumSize(480, 200);
    chart->setAxisCaption(VAL_XAXIS, QStringLiteral("Measurement"));
    chart->setAxisCaption(VAL_LEFT_YAXIS, QStringLiteral("Value [\u00b5m]"));
    chart->setKey({{QStringLiteral("Value"), kValueColour},
                   {QStringLiteral("Reference"), kReferenceColour},
                   {QStringLiteral("Reference \u00b1 0.1 T"), kBandColour}});
    layout->addWidget(statusLabel);
    layout->addWidget(resultLabel);
    layout->addWidget(chart, 1);
    closeButton = namedButton(QStringLiteral("Close"), this);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it writes to the result label and draws on the chart, which must both
    // exist by now. With no measurements yet it shows the empty state.
    showResult();
}

GaugeStudyView::~GaugeStudyView() = default;

QWidget* GaugeStudyView::makeInputs() {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    referenceSpin = new QDoubleSpinBox(box);
    referenceSpin->setRange(-kLimit, kLimit);
    referenceSpin->setDecimals(3);
    toleranceSpin = new QDoubleSpinBox(box);
    toleranceSpin->setRange(0.0, kLimit);
    toleranceSpin->setDecimals(3);
    countSpin = new QSpinBox(box);
    // The lower end is 2 because a spread needs two values. The upper end is the largest count
    // that the 16-bit sample number of the plan can hold; 65536 would wrap to 0 there.
    countSpin->setRange(2, 65535);
    countSpin->setValue(kGaugeStudyMeasurements);
    noteEdit = new QPlainTextEdit(box);
    // Tab moves on to the next control instead of being typed into the note, so the keyboard can
    // leave the field.
    noteEdit->setTabChangesFocus(true);
    noteEdit->setMaximumHeight(80);
    addRow(form, QStringLiteral("Reference value [\u00b5m]"), referenceSpin);
    addRow(form, QStringLiteral("Tolerance T [\u00b5m]"), toleranceSpin);
    addRow(form, QStringLiteral("Measurements"), countSpin);
    addRow(form, QStringLiteral("Operator's note"), noteEdit);
    // Connected after the ranges are set, since a change signalled here would call showResult()
    // while the label and the chart are still null. The count and the note do not enter the
    // figures and need no connection.
    for (QDoubleSpinBox* spin : {referenceSpin, toleranceSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &GaugeStudyView::showResult);
    return box;
}

QWidget* GaugeStudyView::makeButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    startButton = namedButton(QStringLiteral("Start measurements"), row);
    stopButton = namedButton(QStringLiteral("Stop measurements"), row);
    reportButton = namedButton(QStringLiteral("Save report (PDF)..."), row);
    stopButton->setEnabled(false);
    for (QPushButton* b : {startButton, stopButton, reportButton})
        layout->addWidget(b);
    layout->addStretch(1);
    connect(startButton, &QPushButton::clicked, this, &GaugeStudyView::startMeasurements);
    // This only asks for the stop. The buttons change back in finish(), once the recording reports
    // its end.
    connect(stopButton, &QPushButton::clicked, this, [] { sensor().requestStop(); });
    connect(reportButton, &QPushButton::clicked, this, &GaugeStudyView::saveReport);
    return row;
}

// Both refusals return before anything is cleared, so the figures of an earlier study stay on
// show.
bool GaugeStudyView::startMeasurements() {
    if (measuring() || recorder().recording || sensor().activity() != Activity::Idle) {
        statusLabel->setText(QStringLiteral("The line is busy: stop what runs, then start."));
        return false;
    }
    // The study asks for each measurement; a sensor that sends by itself
    // would mix its frames into the answers.
    if (forms().recorder.DROPrs232mode->currentIndex() != RecPolled) {
        statusLabel->setText(QStringLiteral("The study polls the sensor: set RS-232-Mode 0 on "
                                            "the recorder panel and send it, then start."));
        return false;
    }
    // The list and the statistics describe the same measurements and must be emptied together, or
    // the chart and the figures would disagree.
    values.clear();
    stats = RecStats{};
    // The plan's path is left unset, as the study keeps its values in memory and writes no record
    // file.
    RecordingPlan plan;
    plan.mode = RecPolled;
    plan.increment = forms().recorder.NUMinctime->value();
    plan.samples = uint16_t(countSpin->value());
    // This lets go of the previous recording, which has ended by now: measuring() was checked
    // above.
    run = std::make_shared<Recording>(sensor(), plan);
    connect(run.get(), &Recording::sampleTaken, this, &GaugeStudyView::takeSample);
    connect(run.get(), &Recording::finished, this, &GaugeStudyView::finish);
    // The signals, buttons and texts are set up before start(), because a recording can end within
    // that call. finish() then has the last word and its state is not overwritten here.
    startButton->setEnabled(false);
    stopButton->setEnabled(true);
    statusLabel->setText(QStringLiteral("Measuring: 0 of %1").arg(plan.samples));
    // With the statistics just emptied, this removes the previous study's figures and curve.
    showResult();
    run->start();
    return true;
}

void GaugeStudyView::takeSample(const RecordSample& sample) {
    // The micrometres as the record file writes them: signed.
    values.push_back(double(int32_t(sample.umValue)));
    // Only the counter is updated for each sample. The figures and the chart wait for finish(), or
    // for a change of reference or tolerance during the run.
    stats.add(values.back());
    statusLabel->setText(
        QStringLiteral("Measuring: %1 of %2").arg(values.size()).arg(countSpin->value()));
}

// However the run ends, the measurements taken so far are kept and evaluated.
void GaugeStudyView::finish(RecEnd end) {
    startButton->setEnabled(true);
    stopButton->setEnabled(false);
    const QString taken =
        QStringLiteral("%1 of %2 measurements").arg(values.size()).arg(countSpin->value());
    switch (end) {
    case RecEnd::Completed:
        statusLabel->setText(QStringLiteral("Done: ") + taken);
        break;
    case RecEnd::Timeout:
        statusLabel->setText(QStringLiteral("The sensor did not answer: ") + taken);
        break;
    default:
        statusLabel->setText(QStringLiteral("Stopped: ") + taken);
        break;
    }
    showResult();
}

// Everything is read at the moment of the call: a note, reference or tolerance edited after the
// run enters the report, and the date is that of the report.
GaugeReport GaugeStudyView::report() const {
    GaugeReport r;
    r.note = noteEdit->toPlainText();
    r.date = QDateTime::currentDateTime();
    r.identity = sensor().identity;
    r.firmware = firmwareText(sensor().geometry.softversion);
    r.umSlope = sensor().parameter.umSlope;
    r.umOffset = sensor().parameter.umOffset;
    r.reference = referenceSpin->value();
    r.tolerance = toleranceSpin->value();
    r.study = gaugeStudy(stats, r.reference, r.tolerance);
    return r;
}

QString GaugeStudyView::resultText() const {
    return resultLabel->text();
}

QString GaugeStudyView::statusText() const {
    return statusLabel->text();
}

// Example: with T = 100, s = 2 and a bias of 1, Cg is 20 / 12 = 1.67 and Cgk is (10 - 1) / 6 =
// 1.50.
void GaugeStudyView::showResult() {
    const GaugeStudy s = gaugeStudy(stats, referenceSpin->value(), toleranceSpin->value());
    setFiguresText(
        resultLabel,
        QStringLiteral("Mean: %1 \u00b5m    Bias: %2 \u00b5m    Repeatability s: %3 \u00b5m\n"
                       "Cg = 0.2 T / (6 s) = %4    Cgk = (0.1 T - |bias|) / (3 s) = %5\n"
                       "Result: %6")
            .arg(figure(s.mean, 3), figure(s.bias, 3), figure(s.repeatability, 3), figure(s.cg, 2),
                 figure(s.cgk, 2), gaugeVerdict(s)));
    drawRunChart();
}

void GaugeStudyView::drawRunChart() {
    // The earlier plots go first, otherwise each redraw would add its curves to the old ones.
    chart->DeleteGraphPlot(-1);
    // Measurements are numbered from 1. With none or one of them the lines still run from 1 to 2,
    // as a line from 1 to 1 would have no length.
    const double last = double(std::max<size_t>(values.size(), 2));
    std::vector<double> x(values.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = double(i + 1);
    chart->PlotXY(x.data(), values.data(), int(values.size()), kValueColour);
    const double reference = referenceSpin->value();
    const double tenth = 0.1 * toleranceSpin->value();
    plotLine(*chart, 1, last, reference, kReferenceColour);
    // With a tolerance of 0 both limits would fall on the reference line, so they are left out.
    // For a reference of 1000 and T = 50 they lie at 995 and 1005.
    if (tenth > 0.0) {
        plotLine(*chart, 1, last, reference - tenth, kBandColour);
        plotLine(*chart, 1, last, reference + tenth, kBandColour);
    }
}

void GaugeStudyView::saveReport() {
    QString path;
    const int found = FileSelectPopup(programPaths().proj_dir, QStringLiteral("gauge-study.pdf"),
                                      QStringLiteral("*.pdf"), QStringLiteral("Gauge study report"),
                                      VAL_SAVE_BUTTON, &path);
    // 0 means that the dialog was cancelled and 1 that an existing file was chosen, which needs
    // the operator's consent before it is replaced.
    if (found == 0) return;
    if (found == 1 &&
        !ConfirmPopup(kTitle, QStringLiteral("%1 already exists - overwrite ?").arg(path)))
        return;
    // The report is put together after the dialogs, so it holds the state at the time of writing.
    if (!writeGaugeReport(path, report(), chart))
        MessagePopup(kTitle, QStringLiteral("Cannot write %1").arg(path));
}

GaugeStudyView& openGaugeStudy() {
    // A reference to the pointer in the recorder's state, so the new window is remembered there.
    // The QPointer turns null when the panel deletes the window, and the next call makes another.
    // Closing merely hides the window, so its entries and measurements are still there when it is
    // opened again.
    QPointer<GaugeStudyView>& view = recorder().gaugeStudy;
    if (!view) view = new GaugeStudyView(forms().recorderPanel);
    view->show();
    view->raise();
    view->activateWindow();
    return *view;
}
