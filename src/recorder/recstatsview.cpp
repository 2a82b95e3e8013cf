// SPDX-License-Identifier: GPL-3.0-or-later
// The live statistics of a recording on the recorder panel: the measured
// value in micrometres and in pixels, each against the tolerance band in
// force. A figure that is not defined shows as a dash.
#include "recorder.h"
#include "recording.h"

#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"

namespace {
struct StatFields {
    const char* count;
    const char* mean;
    const char* deviation;
    const char* minimum;
    const char* maximum;
    const char* range;
    const char* cp;
    const char* cpk;
};
constexpr StatFields kMicrometreFields{REC::UMCOUNT, REC::UMMEAN,  REC::UMSDEV, REC::UMMIN,
                                       REC::UMMAX,   REC::UMRANGE, REC::UMCP,   REC::UMCPK};
constexpr StatFields kPixelFields{REC::PXCOUNT, REC::PXMEAN,  REC::PXSDEV, REC::PXMIN,
                                  REC::PXMAX,   REC::PXRANGE, REC::PXCP,   REC::PXCPK};

void showFigure(const char* field, std::optional<double> value, int decimals) {
    SetCtrlVal(pRec, field,
               value ? QString::number(*value, 'f', decimals) : QStringLiteral("\u2014"));
}

void showStatistics(const RecStats& stats, const std::optional<ToleranceBand>& band,
                    const StatFields& f) {
    SetCtrlVal(pRec, f.count, QString::number(stats.count()));
    showFigure(f.mean, stats.mean(), 3);
    showFigure(f.deviation, stats.standardDeviation(), 3);
    showFigure(f.minimum, stats.minimum(), 0);
    showFigure(f.maximum, stats.maximum(), 0);
    showFigure(f.range, stats.range(), 0);
    showFigure(f.cp, stats.cp(band), 2);
    showFigure(f.cpk, stats.cpk(band), 2);
}
} // namespace

void addToStatistics(const RecordSample& sample) {
    // The record file writes the micrometres as a signed number; so do these.
    rec.micrometres.add(double(int32_t(sample.umValue)));
    rec.pixels.add(double(sample.Mvalue));
}

void showRecorderStatistics() {
    showStatistics(rec.micrometres, rec.micrometreBand, kMicrometreFields);
    showStatistics(rec.pixels, rec.pixelBand, kPixelFields);
}
