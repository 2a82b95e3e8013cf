// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics view: a window the operator opens from the recorder panel.
// It shows the recording under way (drawn live, at the pace of the other live
// displays) or the last one, or a record file read from disk: the control
// chart of the values (individuals and moving ranges, or subgroup means and
// ranges) with centre line, control limits, tolerance limits and the points
// breaking a run rule, marked and listed; the histogram with the fitted
// normal curve; the figures; and the operator's subgroup size and tolerance
// band. Each graph exports as PNG, SVG and CSV.
#pragma once

#include "statscharts.h"
#include "statsmodel.h"

#include "core/recordreader.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class GraphCtrl;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class RefreshPace;

class StatsView : public QWidget {
    Q_OBJECT
  public:
    explicit StatsView(QWidget* parent);
    ~StatsView() override;

    // Shows the recording under way or the last one.
    void showRecording();
    // Reads a record file row by row. A file that is not a record file is
    // told in a message and leaves the view as it was; false then.
    bool openRecordFile(const QString& path);
    // A sample of the recording under way, drawn at the next refresh.
    void takeSample(const RecordSample& sample);
    // Computes the control limits anew from the latest 25 points.
    void recomputeLimits();
    // Draws what the series holds now (the live refresh calls it).
    void redraw();

    bool showsFile() const { return fromFile; }
    const StatsSeries& series() const { return *data; }
    std::optional<ToleranceBand> band() const;
    GraphCtrl* valueGraph() const { return values; }
    GraphCtrl* rangeGraph() const { return ranges; }
    GraphCtrl* histogramGraph() const { return histogram; }
    const ValueChartPlots& valuePlots() const { return valueDrawn; }
    const RangeChartPlots& rangePlots() const { return rangeDrawn; }
    const HistogramPlots& histogramPlots() const { return histogramDrawn; }
    QString noteText() const;
    QListWidget* breakList() const { return breaks; }

  private:
    QWidget* makeSettings();
    QWidget* makeButtons();
    QWidget* makeGraphs();
    void connectControls();
    void rebuild();
    bool readFile(const QString& path, StatsSeries* into, RecordReader* reader);
    void showBand();
    void takeHandBand();
    void takeSubgroupSize();
    void chooseRecordFile();
    void showFigures();
    void showNote();
    void showBreaks();
    StatsQuantity quantity() const;
    std::pair<uint32_t, uint32_t> scale() const; // um-Slope, um-Offset

    std::unique_ptr<StatsSeries> data;
    bool fromFile = false;
    QString filePath;
    RecordHeader fileHeader{};
    int64_t badRows = 0;
    bool recomputed = false;
    int listedBreaks = 0; // rule breaks in the list
    std::unique_ptr<RefreshPace> pace;

    QPushButton* openButton = nullptr;
    QPushButton* recordingButton = nullptr;
    QPushButton* recomputeButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* closeButton = nullptr;
    QComboBox* quantityRing = nullptr;
    QSpinBox* subgroupSpin = nullptr;
    QCheckBox* handBandCheck = nullptr;
    QDoubleSpinBox* lowerSpin = nullptr;
    QDoubleSpinBox* upperSpin = nullptr;
    QLabel* sourceLabel = nullptr;
    QLabel* figuresLabel = nullptr;
    QLabel* noteLabel = nullptr;
    QWidget* chartPane = nullptr;
    GraphCtrl* values = nullptr;
    GraphCtrl* ranges = nullptr;
    GraphCtrl* histogram = nullptr;
    QListWidget* breaks = nullptr;
    ValueChartPlots valueDrawn;
    RangeChartPlots rangeDrawn;
    HistogramPlots histogramDrawn;
};

// Opens the statistics view on the recording (made on first use, a window
// of the recorder panel).
StatsView& openStatsView();
// A recording has started: the view, once it exists, follows it.
void statsRecordingStarted();
// A sample of the recording: the view, once it exists and follows the
// recording, takes it.
void statsSampleTaken(const RecordSample& sample);
// The recording has ended: the view that follows it shows its last state.
void statsRecordingEnded();
