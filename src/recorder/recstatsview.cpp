// SPDX-License-Identifier: GPL-3.0-or-later
// The live statistics of a recording on the recorder panel: the measured
// value in micrometres and in pixels, each against the tolerance band in
// force, with the performance Pp and Ppk from the overall spread and the
// capability Cp and Cpk from the moving ranges. A figure that is not defined
// shows as a dash.
#include "recorder.h"
#include "recording.h"

#include "platform/controls.h"
#include "ui/forms.h"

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

void addToStatistics(const RecordSample& sample) {
    // The record file writes the micrometres as a signed number; so do these.
    recorder().micrometres.add(double(int32_t(sample.umValue)));
    recorder().pixels.add(double(sample.Mvalue));
}

void showRecorderStatistics() {
    showStatistics(recorder().micrometres, recorder().micrometreBand, micrometreFields());
    showStatistics(recorder().pixels, recorder().pixelBand, pixelFields());
}
