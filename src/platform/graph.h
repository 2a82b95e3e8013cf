// SPDX-License-Identifier: GPL-3.0-or-later
// A retained graph control: every plot is kept as an item with a handle until
// it is deleted, so the picture can be repainted at any time and tests can ask
// what is drawn. Cursors are numbered from 1 and are independent of the plots.
#pragma once

#include "plotwidget.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

enum PlotKind { PLOT_XY, PLOT_RECTANGLE };
// VAL_MARKERS draws each point as a small ring and joins none of them.
enum PlotStyle { VAL_THIN_LINE, VAL_FAT_LINE, VAL_MARKERS };

struct GraphPlot {
    PlotKind kind = PLOT_XY;
    std::vector<QPointF> points; // PLOT_XY: the curve, in data coordinates
    QRectF rect;                 // PLOT_RECTANGLE: normalised, in data coordinates
    QColor colour;               // line or outline
    QColor fill;                 // PLOT_RECTANGLE: invalid means not filled
    int style = VAL_THIN_LINE;
};

struct GraphCursor {
    bool shown = false;
    double x = 0.0;
    double y = 0.0;
    QColor colour;
};

class GraphCtrl : public PlotWidget {
    Q_OBJECT
  public:
    static constexpr int kCursors = 8;

    explicit GraphCtrl(QWidget* parent = nullptr);

    // Each returns the new plot's handle (> 0), or -1 when there is nothing to
    // plot (no arrays, n < 1). Values that are not finite break the line.
    int PlotXY(const double* x, const double* y, int n, const QColor& colour,
               int style = VAL_THIN_LINE);
    int PlotXY(const double* x, const std::uint16_t* y, int n, const QColor& colour,
               int style = VAL_THIN_LINE);
    // Corners in any order. Returns the handle, or -1 for a corner that is not finite.
    int PlotRectangle(double x1, double y1, double x2, double y2, const QColor& outline,
                      const QColor& fill);
    // -1 removes every plot; an unknown handle is ignored.
    void DeleteGraphPlot(int handle);

    // Shows cursor 1 … kCursors at (x, y). Returns 0, or -1 for another number.
    int SetGraphCursor(int cursor, double x, double y);
    int setCursorColour(int cursor, const QColor& colour);

    int plotCount() const { return static_cast<int>(m_plots.size()); }
    // Handles in drawing order (oldest plot first).
    std::vector<int> plotHandles() const;
    // nullptr for an unknown handle; valid until the plot is deleted.
    const GraphPlot* plot(int handle) const;
    // A hidden cursor for a number out of range.
    GraphCursor cursor(int cursor) const;

  protected:
    bool dataRange(int axis, AxisRange* range) const override;
    void paintPlots(QPainter& painter, const PlotMapping& mapping) override;
    QString describe() const override;

  private:
    template <typename Y>
    int plotCurve(const double* x, const Y* y, int n, const QColor& colour, int style);
    int addPlot(GraphPlot plot);
    void paintCursors(QPainter& painter, const PlotMapping& mapping) const;

    // In drawing order; a graph holds a handful of plots, so a search is cheap.
    std::vector<std::pair<int, GraphPlot>> m_plots;
    GraphCursor m_cursors[kCursors];
    int m_nextHandle = 1;
};
