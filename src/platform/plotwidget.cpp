// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotwidget.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Fixed colours rather than the palette: the traces of the console are black,
// green and red by contract, and must stay readable under a dark desktop theme.
const QColor kBackground(0xF4, 0xF4, 0xF4);
const QColor kPlotArea(Qt::white);
const QColor kGrid(0xDD, 0xDD, 0xDD);
const QColor kFrame(0x60, 0x60, 0x60);
const QColor kText(0x20, 0x20, 0x20);

// Far enough outside any screen to be invisible, near enough that the
// rasteriser's fixed-point arithmetic cannot overflow on absurd values.
constexpr double kPixelLimit = 1e5;

QString tickLabel(double v) {
    return QString::number(v, 'g', 6);
}

} // namespace

AxisRange normalisedRange(double min, double max) {
    if (min > max) std::swap(min, max);
    if (!(max > min)) {
        // Half a unit each way, or more where half a unit is lost in rounding.
        const double pad = std::max(0.5, std::abs(min) * 1e-9);
        min -= pad;
        max += pad;
    }
    return {min, max};
}

std::vector<double> axisTicks(AxisRange range, int maxTicks) {
    maxTicks = std::max(maxTicks, 2);
    const double span = range.max - range.min;
    std::vector<double> ticks;
    if (!std::isfinite(span) || !(span > 0)) return ticks;
    const double raw = span / maxTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw) break;
    }
    // Counting whole steps keeps zero exact; the cap stops the loop where the
    // step is lost in the magnitude of the ends.
    double k = std::ceil(range.min / step);
    for (int i = 0; i <= 2 * maxTicks + 2 && k * step <= range.max + step * 1e-9; ++i, ++k)
        ticks.push_back(k * step);
    return ticks;
}

QPointF PlotMapping::map(double px, double py) const {
    double fx = (px - x.min) / (x.max - x.min);
    if (xReversed) fx = 1.0 - fx;
    const double fy = (py - y.min) / (y.max - y.min);
    // A range wider than a double can hold gives NaN here; put such points off screen.
    const auto pixel = [](double v) {
        return std::isnan(v) ? -kPixelLimit : std::clamp(v, -kPixelLimit, kPixelLimit);
    };
    return {pixel(area.left() + fx * area.width()), pixel(area.bottom() - fy * area.height())};
}

void drawSeries(QPainter& painter, const PlotMapping& mapping, const std::vector<QPointF>& points) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    const auto flush = [&] {
        if (line.size() == 1) painter.drawPoint(line.front());
        if (line.size() > 1) painter.drawPolyline(line);
        line.clear();
    };
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
            flush();
            continue;
        }
        const QPointF s = mapping.map(p.x(), p.y());
        // Points that land on the pixel of the previous one add nothing but
        // cost, which bounds the work for long series on a narrow graph.
        if (!line.isEmpty() && std::abs(s.x() - line.back().x()) < 0.5 &&
            std::abs(s.y() - line.back().y()) < 0.5)
            continue;
        line.append(s);
    }
    flush();
}

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 120);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int PlotWidget::SetAxisScalingMode(int axis, int mode, double min, double max) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return -1;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return -1;
    if (mode == VAL_MANUAL && (!std::isfinite(min) || !std::isfinite(max))) return -1;
    Axis& a = m_axes[axis];
    a.mode = mode;
    if (mode == VAL_MANUAL) a.manual = normalisedRange(min, max);
    changed();
    return 0;
}

int PlotWidget::axisMode(int axis) const {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? m_axes[axis].mode : -1;
}

AxisRange PlotWidget::axisRange(int axis) const {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return {};
    const Axis& a = m_axes[axis];
    if (a.mode == VAL_MANUAL) return a.manual;
    AxisRange data;
    if (!dataRange(axis, &data)) return {};
    return normalisedRange(data.min, data.max);
}

void PlotWidget::setAxisCaption(int axis, const QString& caption) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return;
    m_axes[axis].caption = caption;
    update();
}

QString PlotWidget::axisCaption(int axis) const {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? m_axes[axis].caption : QString();
}

void PlotWidget::changed() {
    update();
    if (m_descriptionPending) return;
    m_descriptionPending = true;
    QMetaObject::invokeMethod(
        this, [this] { refreshDescription(); }, Qt::QueuedConnection);
}

void PlotWidget::refreshDescription() {
    m_descriptionPending = false;
    setAccessibleDescription(describe());
}

void PlotWidget::setXReversed(bool reversed) {
    if (reversed == m_xReversed) return;
    m_xReversed = reversed;
    update();
}

QRectF PlotWidget::plotArea(const QFontMetrics& fm, const AxisRange& y) const {
    const int lineHeight = fm.height();
    int labelWidth = 0;
    for (double t : axisTicks(y, std::max(2, height() / (3 * lineHeight))))
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(tickLabel(t)));
    const double left =
        labelWidth + 8 + (m_axes[VAL_LEFT_YAXIS].caption.isEmpty() ? 0 : lineHeight);
    const double bottom = lineHeight + 6 + (m_axes[VAL_XAXIS].caption.isEmpty() ? 0 : lineHeight);
    const double top = lineHeight / 2 + 2;
    const double right = fm.horizontalAdvance(QStringLiteral("00000")) / 2 + 4;
    return QRectF(left, top, std::max(1.0, width() - left - right),
                  std::max(1.0, height() - top - bottom));
}

void PlotWidget::paintAxes(QPainter& painter, const PlotMapping& m) {
    const QFontMetrics fm = painter.fontMetrics();
    const QRectF& a = m.area;
    QPen grid(kGrid, 0, Qt::DashLine);
    for (double t : axisTicks(m.x, std::max(2, int(a.width()) / 70))) {
        const double sx = m.map(t, m.y.min).x();
        painter.setPen(grid);
        painter.drawLine(QPointF(sx, a.top()), QPointF(sx, a.bottom()));
        painter.setPen(kText);
        const QString label = tickLabel(t);
        const double w = fm.horizontalAdvance(label);
        // Centred under the tick, but kept clear of the y labels and the edge.
        const double left = std::clamp(sx - w / 2.0, a.left() - 2, width() - w - 1);
        painter.drawText(QPointF(left, a.bottom() + 3 + fm.ascent()), label);
    }
    for (double t : axisTicks(m.y, std::max(2, int(a.height()) / (2 * fm.height())))) {
        const double sy = m.map(m.x.min, t).y();
        painter.setPen(grid);
        painter.drawLine(QPointF(a.left(), sy), QPointF(a.right(), sy));
        painter.setPen(kText);
        const QString label = tickLabel(t);
        painter.drawText(
            QPointF(a.left() - 5 - fm.horizontalAdvance(label), sy + fm.ascent() / 2.0 - 1), label);
    }
    painter.setPen(kText);
    const QString& xCaption = m_axes[VAL_XAXIS].caption;
    if (!xCaption.isEmpty())
        painter.drawText(QRectF(a.left(), height() - fm.height() - 1, a.width(), fm.height()),
                         Qt::AlignCenter, xCaption);
    const QString& yCaption = m_axes[VAL_LEFT_YAXIS].caption;
    if (!yCaption.isEmpty()) {
        painter.save();
        painter.translate(1, a.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-a.height() / 2, 0, a.height(), fm.height()), Qt::AlignCenter,
                         yCaption);
        painter.restore();
    }
}

void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const AxisRange y = axisRange(VAL_LEFT_YAXIS);
    const PlotMapping mapping{plotArea(painter.fontMetrics(), y), axisRange(VAL_XAXIS), y,
                              m_xReversed};
    painter.fillRect(mapping.area, kPlotArea);
    paintAxes(painter, mapping);
    // The frame goes first: a trace along an edge of the area (a zero line,
    // the newest sample at the end of the strip) must stay visible.
    painter.setPen(kFrame);
    painter.drawRect(mapping.area);
    painter.setClipRect(mapping.area.adjusted(-1, -1, 1, 1));
    paintPlots(painter, mapping);
}
