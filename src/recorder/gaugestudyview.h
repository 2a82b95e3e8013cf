// SPDX-License-Identifier: GPL-3.0-or-later
// The type-1 gauge study, a guided window of the recorder panel: the
// operator enters the reference value of a reference part and the tolerance
// of the feature, the recorder measures the part N times (polled, RS-232-Mode
// 0, at the recorder panel's time increment, no record file), and the window
// shows the bias, the repeatability s, Cg and Cgk with the outcome at 1.33
// and the run chart; the report is saved as a one-page PDF.
#pragma once

#include "gaugereport.h"

#include "core/recstats.h"
#include "link/recording.h"

#include <QWidget>

#include <memory>
#include <vector>

class GraphCtrl;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class GaugeStudyView : public QWidget {
    Q_OBJECT
  public:
    explicit GaugeStudyView(QWidget* parent);
    ~GaugeStudyView() override;

    // Starts the measurements; false (and the reason shown) when another
    // activity holds the line.
    bool startMeasurements();
    bool measuring() const { return run && !run->ended(); }
    // Asks for a file and writes the report.
    void saveReport();
    // The report of the measurements so far.
    GaugeReport report() const;

    const std::vector<double>& measurements() const { return values; }
    GraphCtrl* runChart() const { return chart; }
    QString resultText() const;
    QString statusText() const;

  private:
    QWidget* makeInputs();
    QWidget* makeButtons();
    void takeSample(const RecordSample& sample);
    void finish(RecEnd end);
    void showResult();
    void drawRunChart();

    std::shared_ptr<Recording> run;
    std::vector<double> values; // micrometres, in the order measured
    RecStats stats;

    QDoubleSpinBox* referenceSpin = nullptr;
    QDoubleSpinBox* toleranceSpin = nullptr;
    QSpinBox* countSpin = nullptr;
    QPlainTextEdit* noteEdit = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* reportButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* resultLabel = nullptr;
    GraphCtrl* chart = nullptr;
};

// Opens the gauge study (made on first use, a window of the recorder panel).
GaugeStudyView& openGaugeStudy();
