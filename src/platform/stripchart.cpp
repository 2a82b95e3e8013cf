// SPDX-License-Identifier: GPL-3.0-or-later
#include "stripchart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor defaultColour(int index) {
    static const QColor colours[] = {Qt::black, Qt::red,     QColor(0x00, 0x80, 0x00),
                                     Qt::blue,  Qt::magenta, Qt::darkCyan};
    // The palette wraps round: index 6, the seventh trace, is black again like index 0. The index
    // must not be negative.
    return colours[index % std::size(colours)];
}

QString number(double v) {
    // Six significant digits, so 1234567 reads 1.23457e+06.
    return QString::number(v, 'g', 6);
}

} // namespace

StripChartCtrl::StripChartCtrl(QWidget* parent) : PlotWidget(parent) {
    // There is at least one trace from here on, as setTraceCount refuses less than 1;
    // PlotStripChart relies on it when it divides by the trace count.
    setTraceCount(1);
}

int StripChartCtrl::setTraceCount(int traces) {
    if (traces < 1 || traces > kMaxTraces) return -1;
    if (traces == traceCount()) return 0;
    // Traces below this index keep their colour and name; only added ones get a default. Going
    // from 1 to 3 traces gives indices 1 and 2 red and green.
    const int kept = std::min(traces, traceCount());
    m_traces.resize(static_cast<std::size_t>(traces));
    for (int i = kept; i < traces; ++i)
        m_traces[i].colour = defaultColour(i);
    // Emptying all traces together keeps their queues equally long, since PlotStripChart appends
    // one value to each per sample.
    ClearStripChart();
    return 0;
}

int StripChartCtrl::setPointsPerScreen(int points) {
    // A single point would give the x axis of dataRange no width, from 0 to 0.
    if (points < 2) return -1;
    if (points == m_pointsPerScreen) return 0;
    m_pointsPerScreen = points;
    // Matters only when the screen shrinks: from 100 full points to 40, the oldest 60 go.
    trim();
    changed();
    return 0;
}

void StripChartCtrl::setNewestAtLeft(bool atLeft) {
    m_newestAtLeft = atLeft;
    update();
}

int StripChartCtrl::setBand(int lowerTrace, int upperTrace, const QColor& fill) {
    if (lowerTrace == 0 || upperTrace == 0) {
        // Both are cleared together because paintBand tests only the lower one for "no band".
        m_bandLower = m_bandUpper = 0;
    } else {
        if (!validTrace(lowerTrace) || !validTrace(upperTrace)) return -1;
        m_bandLower = lowerTrace;
        m_bandUpper = upperTrace;
        m_bandFill = fill;
    }
    update();
    return 0;
}

double StripChartCtrl::xOf(std::size_t index, std::size_t count) const {
    // Index 0 is the oldest value. With 5 values and the newest at the left, index 4 maps to 0 and
    // index 0 to 4. The index must be below count, or the unsigned subtraction wraps.
    return static_cast<double>(m_newestAtLeft ? count - 1 - index : index);
}

int StripChartCtrl::PlotStripChart(const double* values, int count) {
    if (!values || count < 0) return -1;
    const int traces = traceCount();
    // Integer division drops the incomplete sample: 7 values for 3 traces make 2 samples.
    const int samples = count / traces;
    // Samples that would scroll off at once are not stored at all.
    const int first = std::max(0, samples - m_pointsPerScreen);
    // With 250 samples and 100 points per screen this starts at sample 150.
    for (int s = first; s < samples; ++s)
        for (int t = 0; t < traces; ++t)
            m_traces[t].values.push_back(values[s * traces + t]);
    trim();
    changed();
    // Counts the skipped samples too, so a caller sees its whole block as taken.
    return samples;
}

void StripChartCtrl::ClearStripChart() {
    for (Trace& t : m_traces)
        t.values.clear();
    changed();
}

void StripChartCtrl::trim() {
    // Old values leave at the front, so the order within a trace stays oldest to newest.
    for (Trace& t : m_traces)
        while (t.values.size() > static_cast<std::size_t>(m_pointsPerScreen))
            t.values.pop_front();
}

int StripChartCtrl::setTraceColour(int trace, const QColor& colour) {
    if (!validTrace(trace)) return -1;
    m_traces[trace - 1].colour = colour;
    update();
    return 0;
}

int StripChartCtrl::setTraceName(int trace, const QString& name) {
    if (!validTrace(trace)) return -1;
    m_traces[trace - 1].name = name;
    changed();
    return 0;
}

QColor StripChartCtrl::traceColour(int trace) const {
    return validTrace(trace) ? m_traces[trace - 1].colour : QColor();
}

QString StripChartCtrl::traceName(int trace) const {
    return validTrace(trace) ? m_traces[trace - 1].name : QString();
}

std::vector<double> StripChartCtrl::traceValues(int trace) const {
    if (!validTrace(trace)) return {};
    const auto& v = m_traces[trace - 1].values;
    return {v.begin(), v.end()};
}

bool StripChartCtrl::dataRange(int axis, AxisRange* range) const {
    if (axis == VAL_XAXIS) {
        // The screen's width, not the points so far: the scale stays put while
        // the chart fills.
        *range = {0.0, m_pointsPerScreen - 1.0};
        return true;
    }
    // The first finite value sets both ends and later ones widen them: 3, then 1, gives 3 to 3,
    // then 1 to 3. Without a finite value the range stays untouched and the result is false.
    bool any = false;
    for (const Trace& t : m_traces)
        for (double v : t.values) {
            // NaN and infinity would spoil the scale for all other values.
            if (!std::isfinite(v)) continue;
            *range =
                any ? AxisRange{std::min(range->min, v), std::max(range->max, v)} : AxisRange{v, v};
            any = true;
        }
    return any;
}

void StripChartCtrl::paintPlots(QPainter& painter, const PlotMapping& mapping) {
    // The band goes first so that the curves lie on top of it; the legend is painted last, over
    // both.
    paintBand(painter, mapping);
    std::vector<QPointF> points;
    for (const Trace& t : m_traces) {
        points.clear();
        for (std::size_t i = 0; i < t.values.size(); ++i)
            points.emplace_back(xOf(i, t.values.size()), t.values[i]);
        painter.setPen(plotPen(t.colour));
        drawSeries(painter, mapping, points);
        drawOffScaleMarks(painter, mapping, points, t.colour);
    }
    paintLegend(painter, mapping.area);
}

// The band's polygon runs along the upper trace and back along the lower one.
void StripChartCtrl::paintBand(QPainter& painter, const PlotMapping& mapping) const {
    if (m_bandLower == 0) return;
    const auto& lower = m_traces[m_bandLower - 1].values;
    const auto& upper = m_traces[m_bandUpper - 1].values;
    QPolygonF band;
    // Non-finite values are left out, so the outline runs straight across the gap.
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (std::isfinite(upper[i])) band << mapping.map(xOf(i, upper.size()), upper[i]);
    // Going backwards keeps the outline from crossing over itself at the ends. The test comes
    // before the decrement, so the unsigned index reaches 0 without wrapping and an empty trace is
    // skipped.
    for (std::size_t i = lower.size(); i-- > 0;)
        if (std::isfinite(lower[i])) band << mapping.map(xOf(i, lower.size()), lower[i]);
    // A single sample gives only two corners, which enclose no area.
    if (band.size() < 3) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_bandFill);
    painter.drawPolygon(band);
    painter.restore();
}

void StripChartCtrl::paintLegend(QPainter& painter, const QRectF& area) const {
    const QFontMetrics fm = painter.fontMetrics();
    constexpr double kSwatch = 14.0;
    const auto entryWidth = [&](const Trace& t) {
        return kSwatch + 4 + fm.horizontalAdvance(t.name);
    };
    // Right-aligned: the strip's newest samples are usually drawn at the left.
    double total = 0;
    for (const Trace& t : m_traces)
        if (!t.name.isEmpty()) total += entryWidth(t) + 12;
    // When the entries are wider than the area, they start at its left edge and run over the right
    // one instead of losing the first names.
    double x = std::max(area.left() + 6, area.right() - total);
    const double y = area.top() + 4;
    for (const Trace& t : m_traces) {
        if (t.name.isEmpty()) continue;
        const double w = entryWidth(t);
        QColor base = palette().color(QPalette::Base);
        // Slightly transparent, so curves behind the legend still show faintly.
        base.setAlpha(210);
        painter.fillRect(QRectF(x - 2, y, w + 4, fm.height()), base);
        painter.setPen(plotPen(t.colour, 2));
        painter.drawLine(QPointF(x, y + fm.height() / 2.0),
                         QPointF(x + kSwatch, y + fm.height() / 2.0));
        painter.setPen(palette().color(QPalette::Text));
        // Text is placed by its baseline, hence the ascent added to the top.
        painter.drawText(QPointF(x + kSwatch + 4, y + fm.ascent()), t.name);
        x += w + 12;
    }
}

QString StripChartCtrl::describe() const {
    QStringList newest;
    for (int i = 0; i < traceCount(); ++i) {
        const Trace& t = m_traces[i];
        if (t.values.empty()) continue;
        const QString name = t.name.isEmpty() ? tr("trace %1").arg(i + 1) : t.name;
        // The back of the queue is the newest value, whichever side it is drawn on.
        newest << name + QLatin1Char(' ') + number(t.values.back());
    }
    const AxisRange y = axisRange(VAL_LEFT_YAXIS);
    QString text = tr("traces: %1, points per screen: %2, y %3 to %4")
                       .arg(traceCount())
                       .arg(m_pointsPerScreen)
                       .arg(number(y.min), number(y.max));
    if (!newest.isEmpty()) text += tr("; newest: %1").arg(newest.join(QStringLiteral(", ")));
    return text;
}
