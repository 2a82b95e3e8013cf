// SPDX-License-Identifier: GPL-3.0-or-later
// The live statistics of a recording on the recorder panel: the measured
// value in micrometres and in pixels, each against the tolerance band in
// force, with the performance Pp and Ppk from the overall spread and the
// capability Cp and Cpk from the within spread (moving ranges, or subgroup
// ranges of the operator's subgroup size). A figure that is not defined
// shows as a dash. The band is taken each time the figures are shown, so
// one that becomes known during a recording counts at once.
#include "recorder.h"
#include "recording.h"
#include "statsview.h"

#include "core/viewmodel.h"
#include "platform/controls.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QRegularExpression>

namespace {
struct StatFields {
    QLineEdit* count;
    QLineEdit* mean;
    QLineEdit* deviation;
    QLineEdit* minimum;
    QLineEdit* maximum;
    QLineEdit* range;
    QLineEdit* pp;
    QLineEdit* ppk;
    QLineEdit* cp;
    QLineEdit* cpk;
};

StatFields micrometreFields() {
    const Ui::RecorderPanel& f = forms().recorder;
    return {f.UMCOUNT, f.UMMEAN, f.UMSDEV, f.UMMIN, f.UMMAX,
            f.UMRANGE, f.UMPP,   f.UMPPK,  f.UMCP,  f.UMCPK};
}

StatFields pixelFields() {
    const Ui::RecorderPanel& f = forms().recorder;
    return {f.PXCOUNT, f.PXMEAN, f.PXSDEV, f.PXMIN, f.PXMAX,
            f.PXRANGE, f.PXPP,   f.PXPPK,  f.PXCP,  f.PXCPK};
}

void showFigure(QLineEdit* field, std::optional<double> value, int decimals) {
    setValue(field, value ? QString::number(*value, 'f', decimals) : QStringLiteral("\u2014"));
}

// The band the live displays evaluate, in pixels. In Hardware-Mode 1 and 3
// the sensor reports its band with each measurement frame; before the first
// one the parameter set's band is the one known.
std::optional<ToleranceBand> displayedPixelBand() {
    const ParameterBlock& block = sensor().parameter;
    Tolerances band = activeTolerances(block, sensor().live.tol);
    if (band.upper == 0 && band.lower == 0)
        band = {block.para0[UpperTolerance], block.para0[LowerTolerance]};
    if (band.upper == 0 && band.lower == 0) return std::nullopt;
    return pixelBand(block.para0[TeachValue], uint16_t(band.upper), uint16_t(band.lower));
}

void showStatistics(const RecStats& stats, const std::optional<ToleranceBand>& band,
                    const StatFields& f) {
    setValue(f.count, QString::number(stats.count()));
    showFigure(f.mean, stats.mean(), 3);
    showFigure(f.deviation, stats.standardDeviation(), 3);
    showFigure(f.minimum, stats.minimum(), 0);
    showFigure(f.maximum, stats.maximum(), 0);
    showFigure(f.range, stats.range(), 0);
    showFigure(f.pp, stats.pp(band), 2);
    showFigure(f.ppk, stats.ppk(band), 2);
    showFigure(f.cp, stats.cp(band), 2);
    showFigure(f.cpk, stats.cpk(band), 2);
}
} // namespace

std::optional<ToleranceBand> micrometreBandInForce(uint32_t umSlope, uint32_t umOffset) {
    if (recorder().handBand) return recorder().handBand;
    const std::optional<ToleranceBand> pixels = displayedPixelBand();
    if (!pixels) return std::nullopt;
    return micrometreBand(*pixels, umSlope, umOffset);
}

std::optional<ToleranceBand> pixelBandInForce(uint32_t umSlope, uint32_t umOffset) {
    const std::optional<ToleranceBand>& hand = recorder().handBand;
    if (!hand) return displayedPixelBand();
    return pixelBandOf(*hand, umSlope, umOffset);
}

void addToStatistics(const RecordSample& sample) {
    // The record file writes the micrometres as a signed number; so do these.
    recorder().micrometres.add(quantityValue(sample, StatsQuantity::Micrometres));
    recorder().pixels.add(quantityValue(sample, StatsQuantity::Pixels));
}

// The tooltips of Cp and Cpk name the within spread of the subgroup size.
void showWithinFormula() {
    static const QRegularExpression formula(
        QStringLiteral("average (moving range|range of subgroups of \\d+) / d2 \\([0-9.]+\\)"));
    const QString now = withinFormula(recorder().subgroupSize);
    for (QWidget* w : forms().recorderPanel->findChildren<QWidget*>())
        if (w->toolTip().contains(formula))
            w->setToolTip(QString(w->toolTip()).replace(formula, now));
}

void restartStatistics() {
    showWithinFormula();
    recorder().micrometres = RecStats{recorder().subgroupSize};
    recorder().pixels = RecStats{recorder().subgroupSize};
    for (const RecordSample& sample : recorder().samples)
        addToStatistics(sample);
    showRecorderStatistics();
}

void showRecorderStatistics() {
    const ParameterBlock& block = sensor().parameter;
    showStatistics(recorder().micrometres, micrometreBandInForce(block.umSlope, block.umOffset),
                   micrometreFields());
    showStatistics(recorder().pixels, pixelBandInForce(block.umSlope, block.umOffset),
                   pixelFields());
}
