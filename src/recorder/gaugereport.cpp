// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaugereport.h"

#include "core/recstats.h"
#include "views/export.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

namespace {
// Page coordinates at screen density, so that the run chart is drawn at the
// size it has on the screen, scaled to the page's width.
constexpr int kResolution = 96;
constexpr int kMargin = 48;

QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("\u2014");
}

// Draws the lines from top; returns the height they took.
int drawLines(QPainter& painter, const QStringList& lines, int top, int width) {
    const QRect used = painter.boundingRect(QRect(kMargin, top, width, 100000), Qt::TextWordWrap,
                                            lines.join(QLatin1Char('\n')));
    painter.drawText(used, Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
    return used.height();
}

int drawChart(QPainter& painter, QWidget* chart, int top, int width) {
    if (!chart || chart->width() <= 0) return 0;
    const double scale = double(width) / chart->width();
    painter.save();
    painter.translate(kMargin, top);
    painter.scale(scale, scale);
    chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
    return int(chart->height() * scale);
}
} // namespace

QString gaugeVerdict(const GaugeStudy& study) {
    if (!study.cg || !study.cgk) return QStringLiteral("not defined (no spread, or no tolerance)");
    return study.capable ? QStringLiteral("gauge capable (Cg and Cgk at least 1.33)")
                         : QStringLiteral("gauge not capable (Cg or Cgk below 1.33)");
}

QStringList gaugeReportLines(const GaugeReport& r) {
    const GaugeStudy& s = r.study;
    return {
        QStringLiteral("Date: %1").arg(r.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        QStringLiteral("Sensor: %1").arg(r.identity.trimmed()),
        QStringLiteral("Firmware: %1").arg(r.firmware),
        QStringLiteral("Calibration: um-Slope %1 (%2 \u00b5m/pixel), um-Offset %3 (%4 \u00b5m)")
            .arg(r.umSlope)
            .arg(micrometresPerPixel(r.umSlope), 0, 'f', 4)
            .arg(r.umOffset)
            .arg(offsetMicrometres(r.umOffset)),
        QString(),
        QStringLiteral("Reference value: %1 \u00b5m").arg(r.reference, 0, 'f', 3),
        QStringLiteral("Tolerance T: %1 \u00b5m").arg(r.tolerance, 0, 'f', 3),
        QStringLiteral("Measurements: %1").arg(s.count),
        QStringLiteral("Mean: %1 \u00b5m").arg(figure(s.mean, 3)),
        QStringLiteral("Bias: %1 \u00b5m").arg(figure(s.bias, 3)),
        QStringLiteral("Repeatability s: %1 \u00b5m").arg(figure(s.repeatability, 3)),
        QStringLiteral("Cg = 0.2 T / (6 s) = %1").arg(figure(s.cg, 2)),
        QStringLiteral("Cgk = (0.1 T - |bias|) / (3 s) = %1").arg(figure(s.cgk, 2)),
        QStringLiteral("Result: %1").arg(gaugeVerdict(s)),
    };
}

namespace {
bool paintReport(QIODevice* out, const GaugeReport& report, QWidget* runChart) {
    QPdfWriter pdf(out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(kResolution);
    pdf.setTitle(QStringLiteral("Type-1 gauge study"));
    pdf.setCreator(QStringLiteral("ORVAN-VA-Zaror"));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    const int width = pdf.width() - 2 * kMargin;
    QFont font = painter.font();
    // Without ligatures, so that the text copied from the report (and read
    // by a program) is the text written: "Offset", not "O\ufb00set".
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    int top = kMargin + drawLines(painter, {QStringLiteral("Type-1 gauge study")}, kMargin, width);
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);
    top += 12 + drawLines(painter, gaugeReportLines(report), top + 12, width);
    top += 12 + drawChart(painter, runChart, top + 12, width);
    const QString note = report.note.trimmed().isEmpty() ? QStringLiteral("(none)") : report.note;
    drawLines(painter, {QStringLiteral("Operator's note:"), note}, top + 12, width);
    return painter.end();
}
} // namespace

bool writeGaugeReport(const QString& path, const GaugeReport& report, QWidget* runChart) {
    // The page is made in memory and the file replaced as the other exports
    // are: once whole, so that a failed write leaves the old report intact.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    return paintReport(&pdf, report, runChart) && saveFileWhole(path, pdf.data());
}
