// SPDX-License-Identifier: GPL-3.0-or-later
// The one-page report of a type-1 gauge study as PDF: what was measured
// (reference, tolerance, number of measurements), the figures with their
// formulas and the outcome, the run chart, the operator's note, the date,
// the sensor's identity and firmware and the calibration in force.
#pragma once

#include "core/gaugestudy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

struct GaugeReport {
    QString note;
    QDateTime date;
    QString identity;
    QString firmware;
    uint32_t umSlope = 0;
    uint32_t umOffset = 0;
    double reference = 0.0; // micrometres
    double tolerance = 0.0; // micrometres, width of the band
    GaugeStudy study{};
};

// The outcome in words: capable, not capable, or not defined.
QString gaugeVerdict(const GaugeStudy& study);
// The report's lines of text above the run chart (the note follows it).
QStringList gaugeReportLines(const GaugeReport& report);
// Writes the report with the picture of runChart to path, replacing the file
// only once the whole report is written; false when it could not be.
bool writeGaugeReport(const QString& path, const GaugeReport& report, QWidget* runChart);
