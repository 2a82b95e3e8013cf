// SPDX-License-Identifier: GPL-3.0-or-later
// A strip chart: several traces that scroll as samples are appended, each
// keeping the last "points per screen" values. Point 0 is the oldest on
// screen and the x axis counts points; with the newest at the left it counts
// samples ago instead: 0, the newest, at the left end.
#pragma once

#include "plotwidget.h"

#include <QColor>

#include <deque>
#include <vector>

class StripChartCtrl : public PlotWidget {
    Q_OBJECT
  public:
    static constexpr int kMaxTraces = 16;

    explicit StripChartCtrl(QWidget* parent = nullptr);

    // 1 … kMaxTraces. A different count empties the chart, since the meaning
    // of the interleaved values changes; the same count changes nothing.
    int setTraceCount(int traces);
    int traceCount() const { return static_cast<int>(m_traces.size()); }
    // At least 2. A smaller screen keeps the newest points that fit.
    int setPointsPerScreen(int points);
    int pointsPerScreen() const { return m_pointsPerScreen; }
    void setNewestAtLeft(bool atLeft);
    bool newestAtLeft() const { return m_newestAtLeft; }
    // Shades the band between two traces (a tolerance band); trace 0 removes it.
    int setBand(int lowerTrace, int upperTrace, const QColor& fill);

    // Appends count values, interleaved by trace (one value of every trace per
    // sample, trace 1 first). A trailing incomplete sample is dropped. Returns
    // the number of samples taken, or -1 without values.
    int PlotStripChart(const double* values, int count);
    void ClearStripChart();

    // Traces are numbered from 1; the setters return -1 for another number.
    int setTraceColour(int trace, const QColor& colour);
    int setTraceName(int trace, const QString& name);
    QColor traceColour(int trace) const;
    QString traceName(int trace) const;
    // The values on screen, oldest first; empty for an unknown trace.
    std::vector<double> traceValues(int trace) const;

  protected:
    bool dataRange(int axis, AxisRange* range) const override;
    void paintPlots(QPainter& painter, const PlotMapping& mapping) override;
    QString describe() const override;

  private:
    struct Trace {
        std::deque<double> values;
        QColor colour;
        QString name;
    };
    bool validTrace(int trace) const { return trace >= 1 && trace <= traceCount(); }
    void trim();
    double xOf(std::size_t index, std::size_t count) const;
    void paintBand(QPainter& painter, const PlotMapping& mapping) const;
    void paintLegend(QPainter& painter, const QRectF& area) const;

    std::vector<Trace> m_traces;
    int m_pointsPerScreen = 100;
    bool m_newestAtLeft = false;
    int m_bandLower = 0;
    int m_bandUpper = 0;
    QColor m_bandFill;
};
