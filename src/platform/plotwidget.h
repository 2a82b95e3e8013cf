// SPDX-License-Identifier: GPL-3.0-or-later
// What the graph and the strip chart have in common: two axes with manual or
// automatic scaling, tick labels, a grid and captions, and painting that is
// deferred to Qt. A plot call only stores data and asks for an update(), so a
// control fed 160 times a second paints no more often than the screen needs.
#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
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
// As axisTicks, with both ends of the range added, so the reader sees where
// the axis begins and ends; a round tick too close to an end to be labelled
// beside it gives way to the end.
std::vector<double> axisTicksWithEnds(AxisRange range, int maxTicks);

// A pen width in logical pixels: it grows with the device pixel ratio, so a
// line keeps its weight on a high-density screen.
QPen plotPen(const QColor& colour, double width = 1.0);

// Maps data coordinates onto the plot area of a widget.
struct PlotMapping {
    QRectF area;
    AxisRange x;
    AxisRange y;
    QPointF map(double px, double py) const;
};

// Draws a line through the points, broken wherever a value is not finite.
void drawSeries(QPainter& painter, const PlotMapping& mapping, const std::vector<QPointF>& points);
// Where a point lies above or below the y range, a small triangle at that
// edge of the plot area points the way out, in the series' colour.
void drawOffScaleMarks(QPainter& painter, const PlotMapping& mapping,
                       const std::vector<QPointF>& points, const QColor& colour);

// One entry of a graph's key: a name beside a sample of its shape.
enum class KeyShape { Line, Box, Cursor };
struct KeyEntry {
    QString name;
    QColor colour;
    KeyShape shape = KeyShape::Line;
};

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
    // Tick labels on or off; a band layout whose numbers mean nothing hides them.
    void setTickLabelsShown(int axis, bool shown);
    // Text of a tick on the x axis; the default shows the value.
    void setXTickText(std::function<QString(double)> text);
    // A fixed left margin in pixels (0 fits it to the labels): graphs stacked
    // above each other with the same margin share one x mapping.
    void setLeftMargin(int pixels);
    // A key in a row above the plot area; empty: none.
    void setKey(std::vector<KeyEntry> entries);
    // The data-to-pixel mapping the next paint uses.
    PlotMapping currentMapping() const;

  protected:
    explicit PlotWidget(QWidget* parent);
    // Range of the data on an axis; false when there is nothing to scale to.
    virtual bool dataRange(int axis, AxisRange* range) const = 0;
    virtual void paintPlots(QPainter& painter, const PlotMapping& mapping) = 0;
    // A short text for assistive tools: what the control shows now.
    virtual QString describe() const = 0;
    // The data changed: repaint when Qt next paints, refresh the description.
    void changed();
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Axis {
        int mode = VAL_AUTOSCALE;
        AxisRange manual;
        QString caption;
        bool labels = true;
    };
    QRectF plotArea(const QFontMetrics& fm, const AxisRange& y) const;
    void paintAxes(QPainter& painter, const PlotMapping& mapping);
    void paintXTicks(QPainter& painter, const PlotMapping& mapping);
    void paintYTicks(QPainter& painter, const PlotMapping& mapping);
    void paintCaptions(QPainter& painter, const QRectF& area);
    void paintKey(QPainter& painter, const QRectF& area);
    // Background, grid, labels, titles, key and frame.
    void paintFrame(QPainter& painter, const PlotMapping& mapping);
    // The frame as a picture, redrawn only when what it shows changed: a
    // graph fed with every measurement frame repaints its axes rarely.
    const QPixmap& frameLayer(const PlotMapping& mapping, qreal ratio);
    // A setting that changes the frame: redraw it at the next paint.
    void restyle();
    void refreshDescription();

    struct LayerKey {
        QSize size;
        qreal ratio = 0;
        AxisRange x;
        AxisRange y;
        int generation = -1;
        bool operator==(const LayerKey&) const = default;
    };
    QPixmap m_layer;
    LayerKey m_layerKey;
    int m_generation = 0;
    // The plot area as last laid out: its labels are measured again only
    // when the size, the y range or a setting of the frame changed.
    struct AreaKey {
        QSize size;
        AxisRange y;
        int generation = -1;
        bool operator==(const AreaKey&) const = default;
    };
    mutable AreaKey m_areaKey;
    mutable QRectF m_area;

    Axis m_axes[2];
    std::function<QString(double)> m_xTickText;
    std::vector<KeyEntry> m_key;
    int m_leftMargin = 0;
    bool m_descriptionPending = false;
};
