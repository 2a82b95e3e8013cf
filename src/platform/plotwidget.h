// SPDX-License-Identifier: GPL-3.0-or-later
// What the graph and the strip chart have in common: two axes with manual or
// automatic scaling, tick labels, a grid and captions, and painting that is
// deferred to Qt. A plot call only stores data and asks for an update(), so a
// control fed 160 times a second paints no more often than the screen needs.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

enum GraphAxis { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1 };
enum AxisScaling { VAL_MANUAL = 0, VAL_AUTOSCALE = 1 };

struct AxisRange {
    double min = 0.0;
    double max = 10.0;
    bool operator==(const AxisRange&) const = default;
};

// A manual range as the control keeps it: ends in order, and an empty range
// widened to one unit so that the scale stays finite.
AxisRange normalisedRange(double min, double max);
// Tick positions at 1, 2 or 5 times a power of ten, at most about maxTicks.
std::vector<double> axisTicks(AxisRange range, int maxTicks);

// Maps data coordinates onto the plot area of a widget.
struct PlotMapping {
    QRectF area;
    AxisRange x;
    AxisRange y;
    bool xReversed = false;
    QPointF map(double px, double py) const;
};

// Draws a line through the points, broken wherever a value is not finite.
void drawSeries(QPainter& painter, const PlotMapping& mapping, const std::vector<QPointF>& points);

class PlotWidget : public QWidget {
    Q_OBJECT
  public:
    // Manual: the axis shows min … max. Automatic: it follows the data and
    // min/max are ignored. Returns 0, or -1 for an unknown axis or mode or a
    // range that is not finite (the axis then keeps its setting).
    int SetAxisScalingMode(int axis, int mode, double min, double max);
    int axisMode(int axis) const;
    // The range the axis shows now (for automatic scaling, the data's).
    AxisRange axisRange(int axis) const;
    void setAxisCaption(int axis, const QString& caption);
    QString axisCaption(int axis) const;

  protected:
    explicit PlotWidget(QWidget* parent);
    // Range of the data on an axis; false when there is nothing to scale to.
    virtual bool dataRange(int axis, AxisRange* range) const = 0;
    virtual void paintPlots(QPainter& painter, const PlotMapping& mapping) = 0;
    // A short text for assistive tools: what the control shows now.
    virtual QString describe() const = 0;
    // The data changed: repaint when Qt next paints, refresh the description.
    void changed();
    void setXReversed(bool reversed);
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Axis {
        int mode = VAL_AUTOSCALE;
        AxisRange manual;
        QString caption;
    };
    QRectF plotArea(const QFontMetrics& fm, const AxisRange& y) const;
    void paintAxes(QPainter& painter, const PlotMapping& mapping);
    void refreshDescription();

    Axis m_axes[2];
    bool m_xReversed = false;
    bool m_descriptionPending = false;
};
