// SPDX-License-Identifier: GPL-3.0-or-later
// A large record file for the statistics benches, and the process's peak memory.
#pragma once

#include "core/recordfile.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <sys/resource.h>

constexpr int kBenchRows = 1000000;

inline long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Spread over a few pixels and micrometres, in no simple order.
inline RecordSample benchSampleAt(int i) {
    const uint16_t edge = uint16_t(1000 + int64_t(i) * 7919 % 23);
    return {uint16_t(2 * edge), edge, uint16_t(3 * edge), 2,
            uint32_t(20000 + int64_t(i) * 104729 % 97)};
}

// A record file of kBenchRows rows, as a polled recording writes it.
inline bool writeBenchRecordFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(recordHeader({QDateTime::currentDateTime(), 0.001, 65535, RecPolled, 2048, 32767}));
    for (int i = 0; i < kBenchRows; ++i)
        file.write(recordRow(benchSampleAt(i)));
    return true;
}
