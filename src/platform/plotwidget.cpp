// SPDX-License-Identifier: GPL-3.0-or-later
#include "plotwidget.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Background, grid and text follow the palette, so a dark desktop theme
// reads; the traces keep the colours the console gives them.
QColor mix(const QColor& a, const QColor& b, double share) {
    // A share of 0 gives a and 1 gives b, channel by channel; white and black mixed at 0.18 give a
    // grey of 0.82.
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}
QColor gridColour(const QPalette& p) {
    return mix(p.color(QPalette::Base), p.color(QPalette::Text), 0.18);
}
QColor frameColour(const QPalette& p) {
    return mix(p.color(QPalette::Base), p.color(QPalette::Text), 0.6);
}

constexpr double kMarkSize = 5.0; // off-scale triangle, half width in pixels
// Width in pixels of a key entry's sample; paintKey uses it both to measure the row and to draw
// it.
constexpr double kKeySwatch = 14.0;

// Far enough outside any screen to be invisible, near enough that the
// rasteriser's fixed-point arithmetic cannot overflow on absurd values.
constexpr double kPixelLimit = 1e5;

// Six significant digits, so 1234567 reads 1.23457e+06 and ticks that differ only beyond the sixth
// digit get the same label.
QString tickLabel(double v) {
    return QString::number(v, 'g', 6);
}

} // namespace

// Swaps reversed ends and widens an empty range, because map() divides by max - min: (3, 3)
// becomes 2.5 to 3.5.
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

// Puts the exact ends of the range among the round ticks and drops round ones within 0.4 step of
// an end. For 0.3 to 10 with maxTicks 5 the step is 2: the round 10 gives way to the end itself,
// leaving 0.3, 2, 4, 6, 8, 10.
std::vector<double> axisTicksWithEnds(AxisRange range, int maxTicks) {
    std::vector<double> round = axisTicks(range, maxTicks);
    // When axisTicks finds nothing, the ends are left out too.
    if (round.empty()) return round;
    // A single round tick shows no spacing, so the whole span stands in for the step.
    const double step = round.size() > 1 ? round[1] - round[0] : range.max - range.min;
    std::vector<double> ticks{range.min};
    for (double t : round)
        if (t - range.min > 0.4 * step && range.max - t > 0.4 * step) ticks.push_back(t);
    ticks.push_back(range.max);
    return ticks;
}

QPen plotPen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCosmetic(false); // measured in logical pixels, scaled with the painter
    return pen;
}

// The step is the smallest of 1, 2, 5 or 10 times a power of ten that is not below span /
// maxTicks. For 0 to 7 with maxTicks 5 the raw step is 1.4, the step 2 and the ticks 0, 2, 4, 6.
std::vector<double> axisTicks(AxisRange range, int maxTicks) {
    maxTicks = std::max(maxTicks, 2);
    const double span = range.max - range.min;
    std::vector<double> ticks;
    // Two finite ends can still overflow to an infinite span; that, NaN and an empty or reversed
    // range give no ticks.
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
    // The small slack on the upper end keeps a last tick that rounding pushes past it: 3 * 0.1
    // comes out just above 0.3.
    for (int i = 0; i <= 2 * maxTicks + 2 && k * step <= range.max + step * 1e-9; ++i, ++k)
        ticks.push_back(k * step);
    return ticks;
}

// Linear on both axes, with y turned over because widget rows grow downwards: with the area's
// bottom at 120, its height 100 and a y range of 0 to 10, the value 2.5 lands at 95. Values
// outside the range land outside the area, so clipping is left to the painter. Both ranges need
// max > min.
QPointF PlotMapping::map(double px, double py) const {
    const double fx = (px - x.min) / (x.max - x.min);
    const double fy = (py - y.min) / (y.max - y.min);
    // A range wider than a double can hold gives NaN here; put such points off screen.
    const auto pixel = [](double v) {
        return std::isnan(v) ? -kPixelLimit : std::clamp(v, -kPixelLimit, kPixelLimit);
    };
    return {pixel(area.left() + fx * area.width()), pixel(area.bottom() - fy * area.height())};
}

// Draws with the pen the caller has set. Each point that is not finite ends the current run, so 1,
// 2, NaN, 4 becomes a line from 1 to 2 and a lone dot at 4.
void drawSeries(QPainter& painter, const PlotMapping& mapping, const std::vector<QPointF>& points) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    const auto flush = [&] {
        // A polyline needs two points; a sample alone between two gaps would otherwise not show.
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
        // The comparison is with the last point kept, not the last one read, so a slow drift is
        // still drawn once it adds up to half a pixel.
        line.append(s);
    }
    // The last run has no gap after it to end it.
    flush();
}

// Marks each point above or below the y range with a triangle whose tip touches the edge it left
// through. Values exactly on a limit and values that are not finite get no mark. The x range is
// not checked here; in paintEvent the clip cuts marks that fall beside the area.
void drawOffScaleMarks(QPainter& painter, const PlotMapping& mapping,
                       const std::vector<QPointF>& points, const QColor& colour) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRectF& a = mapping.area;
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
        const bool above = p.y() > mapping.y.max;
        if (!above && !(p.y() < mapping.y.min)) continue;
        // Only the x pixel is used, so any y inside the range would do.
        const double sx = mapping.map(p.x(), mapping.y.min).x();
        const double edge = above ? a.top() : a.bottom();
        // The base lies 10 pixels inside the area, which makes the triangle point outwards.
        const double inner = above ? edge + 2 * kMarkSize : edge - 2 * kMarkSize;
        const QPointF triangle[] = {{sx, edge}, {sx - kMarkSize, inner}, {sx + kMarkSize, inner}};
        painter.drawPolygon(triangle, 3);
    }
    painter.restore();
}

PlotWidget::PlotWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 120);
    // Qt no longer clears the background before a paint, so paintFrame must cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A refused call returns -1 and leaves the axis as it was. With VAL_AUTOSCALE min and max are
// ignored, and the stored manual range stays but is not used.
int PlotWidget::SetAxisScalingMode(int axis, int mode, double min, double max) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return -1;
    if (mode != VAL_MANUAL && mode != VAL_AUTOSCALE) return -1;
    if (mode == VAL_MANUAL && (!std::isfinite(min) || !std::isfinite(max))) return -1;
    Axis& a = m_axes[axis];
    a.mode = mode;
    if (mode == VAL_MANUAL) a.manual = normalisedRange(min, max);
    // The ranges are part of the cache keys, so a new one rebuilds the layer without a new
    // generation.
    changed();
    return 0;
}

int PlotWidget::axisMode(int axis) const {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? m_axes[axis].mode : -1;
}

// An autoscaled range is asked from dataRange on each call and not stored, so it follows the data
// without any notice.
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
    restyle();
}

QString PlotWidget::axisCaption(int axis) const {
    return axis == VAL_XAXIS || axis == VAL_LEFT_YAXIS ? m_axes[axis].caption : QString();
}

void PlotWidget::setTickLabelsShown(int axis, bool shown) {
    if (axis != VAL_XAXIS && axis != VAL_LEFT_YAXIS) return;
    m_axes[axis].labels = shown;
    restyle();
}

// An empty function brings back the plain number labels. The texts are painted into the cached
// layer, so a function whose answers change has to be set again to be sure of a redraw.
void PlotWidget::setXTickText(std::function<QString(double)> text) {
    m_xTickText = std::move(text);
    restyle();
}

// 0 or less returns to the margin fitted to the labels; plots given the same positive margin have
// their areas start at the same x.
void PlotWidget::setLeftMargin(int pixels) {
    m_leftMargin = std::max(0, pixels);
    restyle();
}

void PlotWidget::setKey(std::vector<KeyEntry> entries) {
    m_key = std::move(entries);
    restyle();
}

// The y range comes first because the width of its labels decides the left edge of the area; the x
// range has no influence on it. The area is measured again only when size, y range or generation
// differ from the last call.
PlotMapping PlotWidget::currentMapping() const {
    const AxisRange y = axisRange(VAL_LEFT_YAXIS);
    const AreaKey key{size(), y, m_generation};
    if (!(key == m_areaKey)) {
        m_area = plotArea(QFontMetrics(font()), y);
        m_areaKey = key;
    }
    return {m_area, axisRange(VAL_XAXIS), y};
}

// Many changes in a row cost one description: the flag lets only the first queue a refresh, which
// runs from the event loop. With this as context, Qt drops the queued call if the widget is
// destroyed first.
void PlotWidget::changed() {
    update();
    if (m_descriptionPending) return;
    m_descriptionPending = true;
    QMetaObject::invokeMethod(
        this, [this] { refreshDescription(); }, Qt::QueuedConnection);
}

void PlotWidget::refreshDescription() {
    // Cleared before describe() runs, so that a change made from there queues a new refresh.
    m_descriptionPending = false;
    setAccessibleDescription(describe());
}

QRectF PlotWidget::plotArea(const QFontMetrics& fm, const AxisRange& y) const {
    const int lineHeight = fm.height();
    int labelWidth = 0;
    // The number of ticks is taken from the widget's height, since the area's own height is not
    // known yet.
    if (m_axes[VAL_LEFT_YAXIS].labels)
        for (double t : axisTicksWithEnds(y, std::max(2, height() / (3 * lineHeight))))
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(tickLabel(t)));
    // The y caption is drawn rotated, so its line height counts as width: labels 30 wide and a
    // line height of 16 give 30 + 8 + 16 = 54.
    const double fitted =
        labelWidth + 8 + (m_axes[VAL_LEFT_YAXIS].caption.isEmpty() ? 0 : lineHeight);
    const double left = m_leftMargin > 0 ? m_leftMargin : fitted;
    const double bottom = (m_axes[VAL_XAXIS].labels ? lineHeight + 6 : 4) +
                          (m_axes[VAL_XAXIS].caption.isEmpty() ? 0 : lineHeight);
    const double top = lineHeight / 2 + 2 + (m_key.empty() ? 0 : lineHeight);
    const double right = fm.horizontalAdvance(QStringLiteral("00000")) / 2 + 4;
    // At least one pixel each way, however small the widget, so the area never has a negative
    // size.
    return QRectF(left, top, std::max(1.0, width() - left - right),
                  std::max(1.0, height() - top - bottom));
}

void PlotWidget::paintXTicks(QPainter& painter, const PlotMapping& m) {
    const QFontMetrics fm = painter.fontMetrics();
    const QRectF& a = m.area;
    const QPen grid(gridColour(palette()), 0, Qt::DashLine);
    // About one tick per 70 pixels, so an area 350 wide asks for 5.
    std::vector<double> ticks = axisTicksWithEnds(m.x, std::max(2, int(a.width()) / 70));
    // The ends are labelled first; a round tick whose label would overlap one
    // already drawn keeps its grid line only.
    if (ticks.size() > 2) std::rotate(ticks.begin() + 1, ticks.end() - 1, ticks.end());
    // Horizontal spans of the labels drawn so far, in pixels.
    std::vector<std::pair<double, double>> taken;
    for (double t : ticks) {
        const double sx = m.map(t, m.y.min).x();
        // Set again for each tick, because drawing a label changes the pen.
        painter.setPen(grid);
        painter.drawLine(QPointF(sx, a.top()), QPointF(sx, a.bottom()));
        if (!m_axes[VAL_XAXIS].labels) continue;
        const QString label = m_xTickText ? m_xTickText(t) : tickLabel(t);
        const double w = fm.horizontalAdvance(label);
        // Centred under the tick, but kept clear of the y labels and the edge.
        const double left = std::clamp(sx - w / 2.0, a.left() - 2, width() - w - 1);
        // Labels need 4 pixels between them: beside one that ends at 130, a label starting at 133
        // is skipped and one at 134 is drawn.
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& span) {
            return left < span.second + 4 && left + w + 4 > span.first;
        });
        if (overlaps) continue;
        taken.emplace_back(left, left + w);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPointF(left, a.bottom() + 3 + fm.ascent()), label);
    }
}

void PlotWidget::paintYTicks(QPainter& painter, const PlotMapping& m) {
    const QFontMetrics fm = painter.fontMetrics();
    const QRectF& a = m.area;
    const QPen grid(gridColour(palette()), 0, Qt::DashLine);
    const QColor text = palette().color(QPalette::WindowText);
    // About one tick per two line heights; an area 160 high with 16-pixel lines asks for 5.
    for (double t : axisTicksWithEnds(m.y, std::max(2, int(a.height()) / (2 * fm.height())))) {
        const double sy = m.map(m.x.min, t).y();
        painter.setPen(grid);
        painter.drawLine(QPointF(a.left(), sy), QPointF(a.right(), sy));
        if (!m_axes[VAL_LEFT_YAXIS].labels) continue;
        painter.setPen(text);
        const QString label = tickLabel(t);
        const double baseline = std::clamp(sy + fm.ascent() / 2.0 - 1, a.top() + fm.ascent() / 2.0,
                                           a.bottom() + fm.ascent() / 2.0);
        // Right-aligned to end 5 pixels before the area, within the 8 that plotArea adds to the
        // widest label.
        painter.drawText(QPointF(a.left() - 5 - fm.horizontalAdvance(label), baseline), label);
    }
}

void PlotWidget::paintCaptions(QPainter& painter, const QRectF& a) {
    const QFontMetrics fm = painter.fontMetrics();
    painter.setPen(palette().color(QPalette::WindowText));
    const QString& xCaption = m_axes[VAL_XAXIS].caption;
    if (!xCaption.isEmpty())
        painter.drawText(QRectF(a.left(), height() - fm.height() - 1, a.width(), fm.height()),
                         Qt::AlignCenter, xCaption);
    const QString& yCaption = m_axes[VAL_LEFT_YAXIS].caption;
    if (!yCaption.isEmpty()) {
        painter.save();
        // The origin moves to the middle of the area's height, so after the turn a rectangle
        // centred on it runs along the y axis and the text reads upwards. Without the restore the
        // key would be drawn rotated too.
        painter.translate(1, a.center().y());
        painter.rotate(-90);
        painter.drawText(QRectF(-a.height() / 2, 0, a.height(), fm.height()), Qt::AlignCenter,
                         yCaption);
        painter.restore();
    }
}

void PlotWidget::paintAxes(QPainter& painter, const PlotMapping& m) {
    paintXTicks(painter, m);
    paintYTicks(painter, m);
    paintCaptions(painter, m.area);
    paintKey(painter, m.area);
}

// The key sits in its own row above the plot area, right-aligned.
void PlotWidget::paintKey(QPainter& painter, const QRectF& area) {
    if (m_key.empty()) return;
    const QFontMetrics fm = painter.fontMetrics();
    double total = 0;
    for (const KeyEntry& e : m_key)
        total += kKeySwatch + 4 + fm.horizontalAdvance(e.name) + 12;
    // Each entry counts a gap of 12 after it, and the last gap is taken off again: a single name
    // 30 wide totals 60 and starts 48 before the right edge. A row too long for the area starts at
    // its left edge.
    double x = std::max(area.left(), area.right() - total + 12);
    const double y = area.top() - fm.height() - 1;
    const double mid = y + fm.height() / 2.0;
    for (const KeyEntry& e : m_key) {
        painter.setPen(plotPen(e.colour, e.shape == KeyShape::Line ? 2 : 1));
        if (e.shape == KeyShape::Box)
            painter.fillRect(QRectF(x, mid - 4, kKeySwatch, 8), e.colour);
        else if (e.shape == KeyShape::Cursor)
            painter.drawLine(QPointF(x + kKeySwatch / 2, y + 2),
                             QPointF(x + kKeySwatch / 2, y + fm.height() - 2));
        else
            painter.drawLine(QPointF(x, mid), QPointF(x + kKeySwatch, mid));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPointF(x + kKeySwatch + 4, y + fm.ascent()), e.name);
        // Must advance by the same sum as the total above, or the row no longer ends at the right
        // edge.
        x += kKeySwatch + 4 + fm.horizontalAdvance(e.name) + 12;
    }
}

// The generation is in the keys of both the area and the layer, so raising it makes the next paint
// rebuild both. Any setting that affects the frame but is not in those keys must come through
// here.
void PlotWidget::restyle() {
    ++m_generation;
    update();
}

void PlotWidget::changeEvent(QEvent* event) {
    const QEvent::Type t = event->type();
    // Font and palette are not in the cache keys, so without this the old layer would stay.
    if (t == QEvent::PaletteChange || t == QEvent::FontChange || t == QEvent::StyleChange)
        restyle();
    QWidget::changeEvent(event);
}

void PlotWidget::paintFrame(QPainter& painter, const PlotMapping& mapping) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(mapping.area, palette().color(QPalette::Base));
    paintAxes(painter, mapping);
    // The frame goes first: a trace along an edge of the area (a zero line,
    // the newest sample at the end of the strip) must stay visible.
    painter.setPen(plotPen(frameColour(palette())));
    painter.drawRect(mapping.area);
}

// Returns the cached frame while size, pixel ratio, ranges and generation are unchanged, so new
// data within the same ranges redraws only the plots. The reference is to a member, which a later
// call may repaint.
const QPixmap& PlotWidget::frameLayer(const PlotMapping& mapping, qreal ratio) {
    const LayerKey key{size(), ratio, mapping.x, mapping.y, m_generation};
    if (key == m_layerKey) return m_layer;
    // Sized in device pixels but painted in logical ones: a 300 x 200 widget at ratio 2 gets a 600
    // x 400 pixmap.
    m_layer = QPixmap(size() * ratio);
    m_layer.setDevicePixelRatio(ratio);
    QPainter painter(&m_layer);
    // A painter on a pixmap does not take the widget's font, and plotArea measured the labels with
    // that font.
    painter.setFont(font());
    paintFrame(painter, mapping);
    m_layerKey = key;
    return m_layer;
}

void PlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PlotMapping mapping = currentMapping();
    // Pictures for export (SVG) keep their text and lines as vectors.
    if (painter.paintEngine()->type() == QPaintEngine::Raster)
        painter.drawPixmap(
            0, 0, frameLayer(mapping, painter.paintEngine()->paintDevice()->devicePixelRatioF()));
    else
        paintFrame(painter, mapping);
    // One pixel wider than the area, so that a trace along its edge is not cut off; the clip comes
    // after the frame, whose labels lie outside it.
    painter.setClipRect(mapping.area.adjusted(-1, -1, 1, 1));
    paintPlots(painter, mapping);
}
