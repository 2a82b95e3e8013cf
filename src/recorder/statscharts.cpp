// SPDX-License-Identifier: GPL-3.0-or-later
#include "statscharts.h"

#include "platform/graph.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {
const QColor kValueColour{0x1E, 0x90, 0xFF};
const QColor kCentreColour{0x2E, 0x8B, 0x57};
const QColor kControlColour{0xD0, 0x00, 0x00};
const QColor kToleranceColour{0xFF, 0x8C, 0x00};
const QColor kMarkColour{0xFF, 0x00, 0xFF};
const QColor kBarOutline{0x46, 0x82, 0xB4};
const QColor kBarFill{0x87, 0xCE, 0xEB};
const QColor kCurveColour{0x8B, 0x00, 0x8B};
// Points asked of normalCurve for the drawn curve. histogramCsv asks for two only, as it needs a
// single height per bin.
constexpr int kCurvePoints = 120;
// The rules judged on the values. RuleRangeOutside is left out, so a column whose only break is
// its range is marked on the range chart and not on this one.
constexpr unsigned kValueRules =
    RuleBeyond3Sigma | RuleTwoOfThree | RuleFourOfFive | RuleEightOneSide;

// The shortest digits that read back as the same double, so 0.1 gives "0.1". QString::number
// writes a decimal point whatever the locale, which the CSV needs because its fields are parted by
// commas.
QString number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

int line(GraphCtrl& graph, double x1, double y1, double x2, double y2, const QColor& colour,
         int style = VAL_THIN_LINE) {
    const double x[] = {x1, x2};
    const double y[] = {y1, y2};
    return graph.PlotXY(x, y, 2, colour, style);
}

// Returns the plot's handle, or -1 when there is nothing to plot. That is also the default in the
// plot structs, so a chart with no broken rule reports its marks as not drawn.
int plotPoints(GraphCtrl& graph, const std::vector<QPointF>& points, const QColor& colour,
               int style) {
    if (points.empty()) return -1;
    std::vector<double> x, y;
    for (const QPointF& p : points) {
        x.push_back(p.x());
        y.push_back(p.y());
    }
    return graph.PlotXY(x.data(), y.data(), int(x.size()), colour, style);
}

// The number of the first point of a column, from 1.
double columnX(const ColumnSeries& series, size_t column) {
    return double(int64_t(column) * series.pointsPerColumn() + 1);
}

// The column's extreme farther from the centre line: the one that broke a rule.
double outerValue(const ColumnSeries::Column& c, double centre) {
    return std::abs(c.high - centre) > std::abs(c.low - centre) ? c.high : c.low;
}

// The axis follows what is drawn with a twentieth to spare on each side
// asked for, so that a limit line on the edge of the data is not hidden
// in the frame. A range axis and a count axis keep 0 at their foot.
void spare(GraphCtrl& graph, int axis, bool below) {
    // Back to autoscale first: an earlier call left the axis on manual, and the range read next
    // has to come from the plots, not from that old setting.
    graph.SetAxisScalingMode(axis, VAL_AUTOSCALE, 0, 0);
    const AxisRange drawn = graph.axisRange(axis);
    // Plots from 40 to 60 get 20 / 20 = 1 to spare. When everything drawn lies at one value the
    // room is 1 as well, so that the axis never has zero length.
    const double room = drawn.max > drawn.min ? (drawn.max - drawn.min) / 20 : 1.0;
    graph.SetAxisScalingMode(axis, VAL_MANUAL, below ? drawn.min - room : drawn.min,
                             drawn.max + room);
}

// In the order of the rule bits: ruleText takes entry 0 for bit 0 and so on. The array has
// kRunRules entries, so a rule added without a name here would leave a null pointer.
const char* const kRuleNames[kRunRules] = {"beyond 3\u03c3", "2 of 3 beyond 2\u03c3",
                                           "4 of 5 beyond 1\u03c3", "8 in a row on one side",
                                           "range outside its limits"};
} // namespace

// Sets texts and keys only and touches no plot, so it is needed when the quantity or the subgroup
// size changes, not at each redraw.
void labelCharts(GraphCtrl& values, GraphCtrl& ranges, GraphCtrl& histogram, StatsQuantity quantity,
                 int subgroupSize) {
    const QString unit = quantityUnit(quantity);
    // At size 1 each point is a single sample and its range is a moving range; above that a point
    // is the mean of a subgroup.
    const bool single = subgroupSize <= 1;
    const QString x = single ? QStringLiteral("Sample") : QStringLiteral("Subgroup");
    values.setAxisCaption(VAL_XAXIS, x);
    values.setAxisCaption(
        VAL_LEFT_YAXIS,
        (single ? QStringLiteral("Value [%1]") : QStringLiteral("Subgroup mean [%1]")).arg(unit));
    // The keys use the same colour constants as the drawing functions below, so a colour changed
    // there changes in both.
    values.setKey({{single ? QStringLiteral("Value") : QStringLiteral("Mean"), kValueColour},
                   {QStringLiteral("Centre line"), kCentreColour},
                   {QStringLiteral("Control limits"), kControlColour},
                   {QStringLiteral("Tolerance limits"), kToleranceColour},
                   {QStringLiteral("Run rule broken"), kMarkColour, KeyShape::Cursor}});
    ranges.setAxisCaption(VAL_XAXIS, x);
    ranges.setAxisCaption(
        VAL_LEFT_YAXIS,
        (single ? QStringLiteral("Moving range [%1]") : QStringLiteral("Range [%1]")).arg(unit));
    ranges.setKey(
        {{single ? QStringLiteral("Moving range") : QStringLiteral("Range"), kValueColour},
         {QStringLiteral("Centre line"), kCentreColour},
         {QStringLiteral("Control limits"), kControlColour},
         {QStringLiteral("Outside limits"), kMarkColour, KeyShape::Cursor}});
    histogram.setAxisCaption(VAL_XAXIS, QStringLiteral("Value [%1]").arg(unit));
    histogram.setAxisCaption(VAL_LEFT_YAXIS, QStringLiteral("Count"));
    histogram.setKey({{QStringLiteral("Count"), kBarOutline, KeyShape::Box},
                      {QStringLiteral("Fitted normal"), kCurveColour},
                      {QStringLiteral("Tolerance limits"), kToleranceColour}});
}

ValueChartPlots drawValueChart(GraphCtrl& graph, const ControlChart& chart,
                               const std::optional<ToleranceBand>& band) {
    // -1 stands for all plots. The graph is emptied before the test for points, so a series
    // without points leaves an empty graph and not the previous one.
    graph.DeleteGraphPlot(-1);
    ValueChartPlots p;
    const ColumnSeries& series = chart.display();
    if (series.points() == 0) return p;
    std::vector<QPointF> values;
    for (size_t i = 0; i < series.columns().size(); ++i) {
        const ColumnSeries::Column& c = series.columns()[i];
        values.emplace_back(columnX(series, i), c.low);
        // A reduced column adds its low and its high at the same x, so the line draws a vertical
        // stroke over the column's spread. Otherwise the low alone is plotted.
        if (series.reduced()) values.emplace_back(columnX(series, i), c.high);
    }
    p.values = plotPoints(graph, values, kValueColour, VAL_THIN_LINE);
    // The limit lines run to the last point's number, not to the last column's x: with 10 points
    // at 4 per column the last column stands at 9 and the lines end at 10. A single point still
    // gets lines from 1 to 2.
    const double last = double(std::max<int64_t>(series.points(), 2));
    // Without limits there are no marks either, as the value to mark is chosen by its distance
    // from the centre line.
    if (const std::optional<ChartLimits> limits = chart.limits()) {
        p.centre = line(graph, 1, limits->centre, last, limits->centre, kCentreColour);
        p.lower = line(graph, 1, limits->lower(), last, limits->lower(), kControlColour);
        p.upper = line(graph, 1, limits->upper(), last, limits->upper(), kControlColour);
        // A column gets one mark, however many rules its points broke.
        std::vector<QPointF> marks;
        for (size_t i = 0; i < series.columns().size(); ++i)
            if (series.columns()[i].rules & kValueRules)
                marks.emplace_back(columnX(series, i),
                                   outerValue(series.columns()[i], limits->centre));
        p.marks = plotPoints(graph, marks, kMarkColour, VAL_MARKERS);
    }
    // The tolerance lines do not depend on the control limits and are drawn without them too. The
    // band has to be in the chart's own unit; StatsView::band() picks it by quantity.
    if (band) {
        p.toleranceLower =
            line(graph, 1, band->lower, last, band->lower, kToleranceColour, VAL_FAT_LINE);
        p.toleranceUpper =
            line(graph, 1, band->upper, last, band->upper, kToleranceColour, VAL_FAT_LINE);
    }
    // Must follow the last plot, because the axis is measured from what is drawn; a line added
    // later could fall outside the fixed range.
    spare(graph, VAL_LEFT_YAXIS, true);
    return p;
}

// Built like drawValueChart, but without a tolerance band, which applies to values and not to
// their ranges.
RangeChartPlots drawRangeChart(GraphCtrl& graph, const ControlChart& chart) {
    graph.DeleteGraphPlot(-1);
    RangeChartPlots p;
    const ColumnSeries& series = chart.display();
    if (series.points() == 0) return p;
    std::vector<QPointF> ranges;
    for (size_t i = 0; i < series.columns().size(); ++i) {
        const ColumnSeries::Column& c = series.columns()[i];
        ranges.emplace_back(columnX(series, i), c.rangeLow);
        if (series.reduced()) ranges.emplace_back(columnX(series, i), c.rangeHigh);
    }
    p.ranges = plotPoints(graph, ranges, kValueColour, VAL_THIN_LINE);
    const std::optional<ChartLimits> limits = chart.limits();
    // The axis is set on this path too, so that the ranges have room above them before there are
    // any limits.
    if (!limits) {
        spare(graph, VAL_LEFT_YAXIS, false);
        return p;
    }
    const double last = double(std::max<int64_t>(series.points(), 2));
    p.centre = line(graph, 1, limits->rangeCentre, last, limits->rangeCentre, kCentreColour);
    p.lower = line(graph, 1, limits->rangeLower, last, limits->rangeLower, kControlColour);
    p.upper = line(graph, 1, limits->rangeUpper, last, limits->rangeUpper, kControlColour);
    std::vector<QPointF> marks;
    for (size_t i = 0; i < series.columns().size(); ++i) {
        const ColumnSeries::Column& c = series.columns()[i];
        // The high is marked if it exceeds the upper limit, else the low. With limits 1 and 5, a
        // column from 2 to 7 is marked at 7 and one from 0.5 to 4 at 0.5; a column outside both is
        // marked at the high.
        if (c.rules & RuleRangeOutside)
            marks.emplace_back(columnX(series, i),
                               c.rangeHigh > limits->rangeUpper ? c.rangeHigh : c.rangeLow);
    }
    p.marks = plotPoints(graph, marks, kMarkColour, VAL_MARKERS);
    spare(graph, VAL_LEFT_YAXIS, false);
    return p;
}

HistogramPlots drawHistogram(GraphCtrl& graph, const StatsSeries& series,
                             const std::optional<ToleranceBand>& band) {
    graph.DeleteGraphPlot(-1);
    HistogramPlots p;
    // histogram() bins the values anew at each call, so it is called once and the layout and
    // counts are read from the same result.
    const Histogram h = series.histogram();
    const HistogramLayout& bins = h.layout();
    // A series without a value has a layout of 0 bins, and then nothing is drawn.
    if (bins.bins <= 0) return p;
    int64_t highest = 0;
    for (int b = 0; b < bins.bins; ++b) {
        const int64_t count = h.counts()[size_t(b)];
        highest = std::max(highest, count);
        p.bars.push_back(graph.PlotRectangle(bins.edge(b), 0, bins.edge(b + 1), double(count),
                                             kBarOutline, kBarFill));
    }
    const RecStats& s = series.stats();
    // Both figures are optional; while one is undefined the bars stand without a curve.
    if (s.mean() && s.standardDeviation()) {
        // The curve covers all bins and at least four deviations on each side of the mean. With
        // bins from 90 to 105, mean 100 and deviation 5 it runs from 80 to 120.
        const double from = std::min(bins.start, *s.mean() - 4 * *s.standardDeviation());
        const double to = std::max(bins.edge(bins.bins), *s.mean() + 4 * *s.standardDeviation());
        std::vector<QPointF> curve;
        // The number of values and the bin width are passed so that the curve comes out in counts
        // per bin, the scale of the bars.
        for (const auto& [x, y] : normalCurve(*s.mean(), *s.standardDeviation(), s.count(),
                                              bins.width, from, to, kCurvePoints))
            curve.emplace_back(x, y);
        p.curve = plotPoints(graph, curve, kCurveColour, VAL_FAT_LINE);
    }
    if (band) {
        // The tolerance lines stand upright from 0 to the top of the highest bar, and are at least
        // 1 high.
        const double top = double(std::max<int64_t>(highest, 1));
        p.toleranceLower =
            line(graph, band->lower, 0, band->lower, top, kToleranceColour, VAL_FAT_LINE);
        p.toleranceUpper =
            line(graph, band->upper, 0, band->upper, top, kToleranceColour, VAL_FAT_LINE);
    }
    // After the last plot, as in the charts. The value axis gets room on both sides, since a
    // tolerance limit may lie beyond the bars on either.
    spare(graph, VAL_XAXIS, true);
    spare(graph, VAL_LEFT_YAXIS, false);
    return p;
}

// Bit 0 is rule 1. With bits 0 and 2 set the text is "rule 1: beyond 3σ; rule 3: 4 of 5 beyond
// 1σ"; with none set it is empty.
QString ruleText(unsigned rules) {
    QStringList names;
    for (int bit = 0; bit < kRunRules; ++bit)
        if (rules & (1u << bit))
            names << QStringLiteral("rule %1: %2").arg(bit + 1).arg(QString(kRuleNames[bit]));
    return names.join(QStringLiteral("; "));
}

// The rows are the columns the chart displays, so a reduced series gives one row for several
// points. The limits and the band are repeated in each row.
QString controlChartCsv(const StatsSeries& series, const std::optional<ToleranceBand>& band) {
    const ColumnSeries& s = series.chart().display();
    if (s.points() == 0) return {};
    const QString u = quantityUnit(series.quantity());
    QString csv = QStringLiteral("first point,last point,minimum (%1),maximum (%1),range minimum "
                                 "(%1),range maximum (%1),centre line (%1),lower control limit "
                                 "(%1),upper control limit (%1),lower tolerance limit (%1),upper "
                                 "tolerance limit (%1),run rules broken\n")
                      .arg(u);
    const std::optional<ChartLimits> limits = series.chart().limits();
    // An absent figure becomes an empty field. Both arguments are evaluated before the call, so
    // the callers below must not dereference an empty optional; the 0 they pass instead is not
    // written.
    const auto optional = [](bool has, double v) { return has ? number(v) : QString(); };
    for (size_t i = 0; i < s.columns().size(); ++i) {
        const ColumnSeries::Column& c = s.columns()[i];
        const int64_t first = int64_t(i) * s.pointsPerColumn() + 1;
        // The last column may be only partly filled: with 10 points at 4 per column, column 2
        // starts at 9 and ends at min(12, 10) = 10.
        const int64_t lastPoint = std::min(first + s.pointsPerColumn() - 1, s.points());
        // The fields must keep the order of the heading above. The rule text is quoted even when
        // empty.
        csv += QStringList{QString::number(first),
                           QString::number(lastPoint),
                           number(c.low),
                           number(c.high),
                           optional(!std::isnan(c.rangeLow), c.rangeLow),
                           optional(!std::isnan(c.rangeHigh), c.rangeHigh),
                           optional(bool(limits), limits ? limits->centre : 0),
                           optional(bool(limits), limits ? limits->lower() : 0),
                           optional(bool(limits), limits ? limits->upper() : 0),
                           optional(bool(band), band ? band->lower : 0),
                           optional(bool(band), band ? band->upper : 0),
                           QLatin1Char('"') + ruleText(c.rules) + QLatin1Char('"')}
                   .join(QLatin1Char(',')) +
               QLatin1Char('\n');
    }
    return csv;
}

QString histogramCsv(const StatsSeries& series) {
    const Histogram h = series.histogram();
    const HistogramLayout& bins = h.layout();
    if (bins.bins <= 0) return {};
    const QString u = quantityUnit(series.quantity());
    QString csv = QStringLiteral("bin from (%1),bin to (%1),count,fitted normal count\n").arg(u);
    const RecStats& s = series.stats();
    for (int b = 0; b < bins.bins; ++b) {
        // Stays empty while the mean or the deviation is undefined; the bin and its count are
        // written all the same.
        QString fitted;
        if (s.mean() && s.standardDeviation()) {
            // From and to are both the bin's centre, so the two points coincide and the first
            // gives the fitted count for this bin.
            const auto at = normalCurve(*s.mean(), *s.standardDeviation(), s.count(), bins.width,
                                        bins.centre(b), bins.centre(b), 2);
            fitted = number(at.front().second);
        }
        // A bin's upper edge is the next row's lower edge.
        csv += QStringList{number(bins.edge(b)), number(bins.edge(b + 1)),
                           QString::number(h.counts()[size_t(b)]), fitted}
                   .join(QLatin1Char(',')) +
               QLatin1Char('\n');
    }
    return csv;
}
