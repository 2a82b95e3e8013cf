// SPDX-License-Identifier: GPL-3.0-or-later
// What the statistics of a record file cost: a file of a million rows read
// row by row into the figures and both control charts, then once more into
// the histogram; the cost of one live sample; and the peak memory, which
// stays that of the program however many rows pass. Prints figures only.
#include "core/controlchart.h"
#include "core/histogram.h"
#include "core/recordreader.h"
#include "core/recstats.h"
#include "recordfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

struct Figures {
    RecStats micrometres;
    RecStats pixels;
    ControlChart umChart;
    ControlChart pxChart;
    void add(const RecordSample& s) {
        micrometres.add(double(int32_t(s.umValue)));
        pixels.add(s.Mvalue);
        umChart.add(double(int32_t(s.umValue)));
        pxChart.add(s.Mvalue);
    }
};

// Reads the file, handing each sample on.
bool readFile(const QString& path, const std::function<void(const RecordSample&)>& use) {
    QFile file(path);
    RecordReader reader;
    return file.open(QIODevice::ReadOnly) && readRecord(file, reader, use) &&
           reader.samples() == kBenchRows;
}
} // namespace

int main() {
    QTemporaryDir dir;
    const QString path = dir.filePath("RECORD.DAT");
    if (!writeBenchRecordFile(path)) return 1;
    const long before = peakKilobytes();
    QElapsedTimer clock;
    clock.start();
    Figures figures;
    if (!readFile(path, [&](const RecordSample& s) { figures.add(s); })) return 1;
    const double firstPass = clock.nsecsElapsed() / 1e6;
    const RecStats& um = figures.micrometres;
    Histogram histogram(histogramLayout(*um.minimum(), *um.maximum(), um.count(), 1.0));
    if (!readFile(path, [&](const RecordSample& s) { histogram.add(double(int32_t(s.umValue))); }))
        return 1;
    const double total = clock.nsecsElapsed() / 1e6;
    std::printf("%d rows: %.0f ms for the figures and both control charts, %.0f ms with the "
                "histogram's second pass\n",
                kBenchRows, firstPass, total);
    std::printf("peak memory %ld kB before reading, %ld kB after (%lld columns of %lld points)\n",
                before, peakKilobytes(), qlonglong(figures.umChart.display().columns().size()),
                qlonglong(figures.umChart.display().pointsPerColumn()));
    Figures live;
    clock.restart();
    for (int i = 0; i < kBenchRows; ++i)
        live.add(benchSampleAt(i));
    std::printf("one live sample into the figures and both charts: %.3f us\n",
                clock.nsecsElapsed() / 1e3 / kBenchRows);
    return 0;
}
