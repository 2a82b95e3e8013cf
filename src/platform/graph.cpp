// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keeps curves, rectangles and a fixed set of cursors in data coordinates and draws them through a
// PlotMapping, which turns them into pixels. Plots are painted in the order they were added, so
// later ones cover earlier ones, and the cursors come last, on top. Adding or deleting plots and
// moving a cursor end in changed(); dataRange() gives the extent of the plots, and describe() puts
// the same content into words.
const QColor kCursorColour(0x00, 0x00, 0xC0);
constexpr double kCursorArm = 6.0;    // half length of the cross bar, pixels
constexpr double kMarkerRadius = 4.0; // pixels

// Draws hollow circles whose radius is in pixels, so they keep their size at any scale. The brush
// is cleared first because a rectangle painted earlier may have left its fill in the painter.
// Points with a NaN or infinite coordinate are left out.
void drawMarkers(QPainter& painter, const PlotMapping& mapping,
                 const std::vector<QPointF>& points) {
    painter.setBrush(Qt::NoBrush);
    for (const QPointF& p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            painter.drawEllipse(mapping.map(p.x(), p.y()), kMarkerRadius, kMarkerRadius);
}

// Six significant digits: 0.25 stays 0.25, while 1234567 becomes 1.23457e+06.
QString number(double v) {
    return QString::number(v, 'g', 6);
}

// The first finite value replaces whatever the range held before, and later ones widen it: NaN, 3,
// -1 gives first 3 to 3, then -1 to 3. If no value is finite, both range and any stay as they
// were.
void extend(AxisRange* range, bool* any, double v) {
    if (!std::isfinite(v)) return;
    if (!*any) *range = {v, v};
    range->min = std::min(range->min, v);
    range->max = std::max(range->max, v);
    *any = true;
}

} // namespace

GraphCtrl::GraphCtrl(QWidget* parent) : PlotWidget(parent) {
    for (GraphCursor& c : m_cursors)
        c.colour = kCursorColour;
}

// One body serves both sample types by converting each y to double. The points are copied, so the
// caller may reuse or free its arrays afterwards. Null arrays or n below 1 give -1 and add
// nothing; NaN and infinite samples are stored, and skipped when ranges are taken.
template <typename Y>
int GraphCtrl::plotCurve(const double* x, const Y* y, int n, const QColor& colour, int style) {
    if (!x || !y || n < 1) return -1;
    GraphPlot plot;
    plot.kind = PLOT_XY;
    plot.colour = colour;
    plot.style = style;
    plot.points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        plot.points.emplace_back(x[i], static_cast<double>(y[i]));
    return addPlot(std::move(plot));
}

int GraphCtrl::PlotXY(const double* x, const double* y, int n, const QColor& colour, int style) {
    return plotCurve(x, y, n, colour, style);
}

int GraphCtrl::PlotXY(const double* x, const std::uint16_t* y, int n, const QColor& colour,
                      int style) {
    return plotCurve(x, y, n, colour, style);
}

int GraphCtrl::PlotRectangle(double x1, double y1, double x2, double y2, const QColor& outline,
                             const QColor& fill) {
    // One NaN or infinite corner refuses the whole rectangle, unlike a curve, which may hold such
    // points.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return -1;
    GraphPlot plot;
    plot.kind = PLOT_RECTANGLE;
    // The corners may come in any order: (5, 8) and (1, 2) give left 1, right 5, top 2, bottom 8.
    // In data coordinates top is therefore the smaller y.
    plot.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    plot.colour = outline;
    plot.fill = fill;
    return addPlot(std::move(plot));
}

int GraphCtrl::addPlot(GraphPlot plot) {
    // A handle stays unique while its plot exists. After the largest int the
    // count starts again at 1, so a console left running for weeks at the
    // full frame rate keeps plotting.
    while (this->plot(m_nextHandle))
        m_nextHandle = m_nextHandle == INT_MAX ? 1 : m_nextHandle + 1;
    const int handle = m_nextHandle;
    // Counting on past the handle just given keeps the number of a deleted plot from coming back
    // before the count has gone round, so until then an old handle finds no plot.
    m_nextHandle = handle == INT_MAX ? 1 : handle + 1;
    m_plots.emplace_back(handle, std::move(plot));
    changed();
    return handle;
}

void GraphCtrl::DeleteGraphPlot(int handle) {
    // The value -1, which the plotting calls also return on failure, empties the whole list; the
    // cursors stay. An unknown handle returns below without a call of changed().
    if (handle == -1) {
        m_plots.clear();
    } else {
        auto it = std::find_if(m_plots.begin(), m_plots.end(),
                               [handle](const auto& p) { return p.first == handle; });
        if (it == m_plots.end()) return;
        m_plots.erase(it);
    }
    changed();
}

int GraphCtrl::SetGraphCursor(int cursor, double x, double y) {
    // Cursors are numbered from 1, the array from 0. A position that is NaN or infinite is
    // accepted, but paintCursors() draws nothing for it.
    if (cursor < 1 || cursor > kCursors) return -1;
    GraphCursor& c = m_cursors[cursor - 1];
    c.shown = true;
    c.x = x;
    c.y = y;
    changed();
    return 0;
}

int GraphCtrl::setCursorColour(int cursor, const QColor& colour) {
    if (cursor < 1 || cursor > kCursors) return -1;
    m_cursors[cursor - 1].colour = colour;
    // A colour has no effect on the data range or the description, so a repaint is enough.
    update();
    return 0;
}

std::vector<int> GraphCtrl::plotHandles() const {
    std::vector<int> handles;
    handles.reserve(m_plots.size());
    for (const auto& p : m_plots)
        handles.push_back(p.first);
    return handles;
}

// The pointer leads into the plot list itself: don't keep it across an added or deleted plot. Null
// means that no plot has this handle.
const GraphPlot* GraphCtrl::plot(int handle) const {
    for (const auto& p : m_plots)
        if (p.first == handle) return &p.second;
    return nullptr;
}

GraphCursor GraphCtrl::cursor(int cursor) const {
    if (cursor < 1 || cursor > kCursors) return {};
    return m_cursors[cursor - 1];
}

// Cursors don't count towards the range. The result is false when there is no finite value to go
// by, and range is then not written. Any axis other than VAL_XAXIS is answered with the y values.
bool GraphCtrl::dataRange(int axis, AxisRange* range) const {
    bool any = false;
    for (const auto& [handle, plot] : m_plots) {
        if (plot.kind == PLOT_RECTANGLE) {
            extend(range, &any, axis == VAL_XAXIS ? plot.rect.left() : plot.rect.top());
            extend(range, &any, axis == VAL_XAXIS ? plot.rect.right() : plot.rect.bottom());
            continue;
        }
        for (const QPointF& p : plot.points)
            extend(range, &any, axis == VAL_XAXIS ? p.x() : p.y());
    }
    return any;
}

void GraphCtrl::paintPlots(QPainter& painter, const PlotMapping& mapping) {
    for (const auto& [handle, plot] : m_plots) {
        painter.setPen(plotPen(plot.colour, plot.style == VAL_THIN_LINE ? 1 : 2));
        if (plot.kind == PLOT_XY && plot.style == VAL_MARKERS) {
            drawMarkers(painter, mapping, plot.points);
            continue;
        }
        if (plot.kind == PLOT_XY) {
            drawSeries(painter, mapping, plot.points);
            continue;
        }
        // A fill that was never given a valid colour draws the outline alone. The brush is set for
        // each rectangle, so none inherits the fill of the one before.
        painter.setBrush(plot.fill.isValid() ? QBrush(plot.fill) : QBrush(Qt::NoBrush));
        const QRectF r = plot.rect;
        // The mapped corners are put in order again because a mapping may turn an axis round: if
        // larger y values lie higher on the screen, the data's top corner lands below its bottom
        // one.
        painter.drawRect(QRectF(mapping.map(r.left(), r.top()), mapping.map(r.right(), r.bottom()))
                             .normalized());
    }
    painter.setBrush(Qt::NoBrush);
    paintCursors(painter, mapping);
}

void GraphCtrl::paintCursors(QPainter& painter, const PlotMapping& mapping) const {
    for (const GraphCursor& c : m_cursors) {
        if (!c.shown || !std::isfinite(c.x) || !std::isfinite(c.y)) continue;
        // A cursor is a line over the full height of the plot area with a short, thicker bar
        // across it at y. At pixel (100, 40) the bar runs from 94 to 106.
        const QPointF at = mapping.map(c.x, c.y);
        painter.setPen(plotPen(c.colour));
        painter.drawLine(QPointF(at.x(), mapping.area.top()),
                         QPointF(at.x(), mapping.area.bottom()));
        painter.setPen(plotPen(c.colour, 2));
        painter.drawLine(QPointF(at.x() - kCursorArm, at.y()),
                         QPointF(at.x() + kCursorArm, at.y()));
    }
}

// Joins one part for each plot in drawing order, then the shown cursors, then the axis ranges, as
// in "curve, points: 512; cursor 1 at 15; x 0 to 100, y 0 to 255". Rectangles are told by their x
// extent alone.
QString GraphCtrl::describe() const {
    QStringList parts;
    for (const auto& [handle, plot] : m_plots) {
        if (plot.kind == PLOT_XY)
            parts << tr("curve, points: %1").arg(plot.points.size());
        else
            parts
                << tr("bar from %1 to %2").arg(number(plot.rect.left()), number(plot.rect.right()));
    }
    for (int i = 0; i < kCursors; ++i)
        if (m_cursors[i].shown)
            parts << tr("cursor %1 at %2").arg(i + 1).arg(number(m_cursors[i].x));
    const AxisRange x = axisRange(VAL_XAXIS);
    const AxisRange y = axisRange(VAL_LEFT_YAXIS);
    parts << tr("x %1 to %2, y %3 to %4")
                 .arg(number(x.min), number(x.max), number(y.min), number(y.max));
    return parts.join(QStringLiteral("; "));
}
