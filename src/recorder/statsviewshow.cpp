// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics view shows of its series: the graphs, the figures,
// the note on the control limits and the reduced display, and the list of
// the points that broke a run rule.
#include "statsview.h"

#include "recorder.h"

#include "platform/accessibility.h"
#include "platform/graph.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

namespace {
// Puts the state of the statistics series on screen. redraw() is the way in: it draws the three
// graphs, keeps the plots they return for the accessors, then refreshes the band, the figures, the
// note and the break list. Nearly everything is read anew from the series on each redraw; only the
// break list carries over, with listedBreaks remembering how far it has got. A figure without a
// value shows as a dash.
QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("\u2014");
}
} // namespace

// The band is read once here, so the value chart and the histogram are drawn against the same
// limits.
void StatsView::redraw() {
    const std::optional<ToleranceBand> b = band();
    valueDrawn = drawValueChart(*values, data->chart(), b);
    rangeDrawn = drawRangeChart(*ranges, data->chart());
    histogramDrawn = drawHistogram(*histogram, *data, b);
    showBand();
    showFigures();
    showNote();
    showBreaks();
}

void StatsView::showFigures() {
    const RecStats& s = data->stats();
    const std::optional<ToleranceBand> b = band();
    const QString unit = quantityUnit(data->quantity());
    // The count fills %1 by itself; the call with eight strings then fills %2 to %9 in one pass,
    // so their order must follow the numbers. The unit comes last and lands at all three places of
    // %9.
    setFiguresText(figuresLabel,
                   QStringLiteral("n = %1    mean = %2 %9    s = %3 %9    \u03c3 within = %4 %9    "
                                  "Pp = %5    Ppk = %6    Cp = %7    Cpk = %8")
                       .arg(s.count())
                       .arg(figure(s.mean(), 3), figure(s.standardDeviation(), 3),
                            figure(s.withinDeviation(), 3), figure(s.pp(b), 2), figure(s.ppk(b), 2),
                            figure(s.cp(b), 2), figure(s.cpk(b), 2), unit));
    // Set on each redraw because the formula for the within deviation depends on the subgroup
    // size.
    figuresLabel->setToolTip(
        QStringLiteral("Pp = (USL \u2212 LSL) / 6 s\nPpk = min(USL \u2212 x\u0304, x\u0304 \u2212 "
                       "LSL) / 3 s\ns: overall sample standard deviation\nCp = (USL \u2212 LSL) / "
                       "6 \u03c3\nCpk = min(USL \u2212 x\u0304, x\u0304 \u2212 LSL) / 3 \u03c3\n"
                       "\u03c3: within standard deviation, %1\nUSL, LSL: limits of the tolerance "
                       "band in force")
            .arg(withinFormula(data->chart().subgroupSize())));
    // Either branch of the condition closes the bracket opened in the first piece: 120 rows with 3
    // bad ones read "(120 rows, 3 rows unreadable and left out)", and without bad ones "(120
    // rows)".
    if (fromFile)
        sourceLabel->setText(
            QStringLiteral("Record file %1 (%2 rows")
                .arg(QFileInfo(filePath).fileName())
                .arg(s.count()) +
            (badRows ? QStringLiteral(", %1 rows unreadable and left out)").arg(badRows)
                     : QStringLiteral(")")));
    else
        sourceLabel->setText(
            QStringLiteral("Recording: %1 samples%2")
                .arg(s.count())
                .arg(recorder().recording ? QStringLiteral(", under way") : QString()));
}

QString StatsView::noteText() const {
    const ControlChart& chart = data->chart();
    const QString points =
        chart.subgroupSize() > 1 ? QStringLiteral("subgroups") : QStringLiteral("points");
    QStringList note;
    // The order of the tests decides: recomputed limits are named as such even if the chart also
    // reports them frozen, and limits that are merely present count as provisional. The minimum
    // keeps the number honest on a short series: with a baseline of 25, 12 points read "latest 12"
    // and 40 read "latest 25".
    if (recomputed)
        note << QStringLiteral("Control limits recomputed from the latest %1 %2.")
                    .arg(std::min<int64_t>(chart.points(), kBaselinePoints))
                    .arg(points);
    else if (chart.frozen())
        note << QStringLiteral("Control limits from the first %1 %2, then frozen.")
                    .arg(kBaselinePoints)
                    .arg(points);
    else if (chart.limits())
        note << QStringLiteral("Control limits from the %1 %2 so far; frozen at %3.")
                    .arg(chart.points())
                    .arg(points)
                    .arg(kBaselinePoints);
    else
        note << QStringLiteral("No control limits yet: they need two values.");
    const ColumnSeries& series = chart.display();
    if (series.reduced())
        note << QStringLiteral("Long series reduced for display: each column shows the minimum "
                               "and maximum of %1 %2.")
                    .arg(series.pointsPerColumn())
                    .arg(points);
    return note.join(QLatin1Char(' '));
}

void StatsView::showNote() {
    noteLabel->setText(noteText());
}

// Breaks are only ever added to; the list takes the new ones.
void StatsView::showBreaks() {
    // listedBreaks is the index of the first break not yet in the list. Code that replaces the
    // series must clear the list and reset this index together, or old entries stay and new ones
    // are skipped.
    const std::vector<RuleBreak>& listed = data->chart().breaks();
    for (; listedBreaks < int(listed.size()); ++listedBreaks) {
        const RuleBreak& b = listed[size_t(listedBreaks)];
        // Points are counted from 0 in the chart and from 1 on screen.
        breaks->addItem(QStringLiteral("Point %1: %2").arg(b.point + 1).arg(ruleText(b.rules)));
    }
    const auto& counts = data->chart().breakCounts();
    int64_t total = 0;
    for (int64_t c : counts)
        total += c;
    // The counts can exceed the stored breaks, and then the tool tip tells how many are listed.
    // Otherwise the empty text removes a tip set earlier.
    breaks->setToolTip(
        total > int64_t(listed.size())
            ? QStringLiteral("The first %1 of %2 breaks").arg(listed.size()).arg(total)
            : QString());
}
