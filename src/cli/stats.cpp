// SPDX-License-Identifier: GPL-3.0-or-later
// stats: the recorder's figures for a record file, as the statistics view
// shows them: count, mean, overall and within spread, Pp, Ppk, Cp and Cpk of
// the micrometres and the pixels, against a tolerance band given in
// micrometres (the pixel band through the file's calibration).
#include "commands.h"

#include "core/recordreader.h"
#include "core/recstats.h"
#include "platform/readfile.h"

#include <QFile>
#include <QLocale>

#include <cmath>

#include <optional>

#include <fcntl.h>

namespace {
struct Figure {
    const char* name;
    std::optional<double> value;
    int decimals;
};

// Text rounds to the figure's decimals; JSON carries the whole double, in the
// shortest text that reads back the same.
QString figureText(const Figure& f, bool json) {
    if (!f.value || (json && !std::isfinite(*f.value)))
        return json ? QStringLiteral("null") : QStringLiteral("-");
    return json ? QString::number(*f.value, 'g', QLocale::FloatingPointShortest)
                : QString::number(*f.value, 'f', f.decimals);
}

QString quantityLine(const char* quantity, const RecStats& s,
                     const std::optional<ToleranceBand>& band, bool json) {
    const Figure figures[] = {
        {"mean", s.mean(), 3},
        {"s", s.standardDeviation(), 3},
        {"s_within", s.withinDeviation(), 3},
        {"min", s.minimum(), 0},
        {"max", s.maximum(), 0},
        {"range", s.range(), 0},
        {"pp", s.pp(band), 2},
        {"ppk", s.ppk(band), 2},
        {"cp", s.cp(band), 2},
        {"cpk", s.cpk(band), 2},
    };
    QStringList parts;
    parts << (json ? QStringLiteral("\"quantity\":\"%1\",\"count\":%2")
                   : QStringLiteral("%1 count %2"))
                 .arg(QLatin1String(quantity))
                 .arg(s.count());
    for (const Figure& f : figures)
        parts << (json ? QStringLiteral("\"%1\":%2") : QStringLiteral("%1 %2"))
                     .arg(QLatin1String(f.name), figureText(f, json));
    return json ? QStringLiteral("{%1}").arg(parts.join(QLatin1Char(',')))
                : parts.join(QLatin1Char(' '));
}
} // namespace

ExitCode recordStatistics(const CliOptions& options, Output& out) {
    QFile file;
    if (const int opened = openRegularFile(options.file, O_RDONLY, file); opened != 0)
        return out.fail(ExitFileError,
                        QStringLiteral("%1: %2").arg(options.file, readFileErrorText(opened)));
    RecStats micrometres(options.subgroup);
    RecStats pixels(options.subgroup);
    RecordReader reader;
    const bool read = readRecord(file, reader, [&](const RecordSample& sample) {
        micrometres.add(double(int32_t(sample.umValue)));
        pixels.add(double(sample.Mvalue));
    });
    if (!read)
        return out.fail(ExitFileError, QStringLiteral("%1 is no record file").arg(options.file));
    for (const RecordFileError& error : reader.errors())
        out.note(QStringLiteral("%1:%2: %3").arg(options.file).arg(error.line).arg(error.message));
    std::optional<ToleranceBand> band;
    std::optional<ToleranceBand> pixelBand;
    if (options.band) {
        band = options.band;
        pixelBand = pixelBandOf(*band, reader.header().umSlope, reader.header().umOffset);
    }
    out.writeLine(quantityLine("um", micrometres, band, out.json()));
    out.writeLine(quantityLine("px", pixels, pixelBand, out.json()));
    return reader.badRows() > 0
               ? out.fail(ExitFileError,
                          QStringLiteral("%1 bad row(s) left out").arg(reader.badRows()))
               : ExitOk;
}
