// SPDX-License-Identifier: GPL-3.0-or-later
// What the recording and the recorder panel share: the status box's look and
// the statistics the recording feeds.
#pragma once

#include "core/recordfile.h"
#include "recorder.h"

#include <QColor>
#include <QString>

inline const QColor kRecordingBack{0x008000};
inline const QColor kRecordingText{0xFFFFFF};

// A recording begins (true) or has ended (false): while it holds the line
// every command that would start a competing exchange is dimmed.
void dimCompetingCommands(bool dimmed);
// Background, text colour and weight of the recorder's status box.
void colourRecStatus(const QColor& back, const QColor& text, bool bold);
// The end state in the status box and the status line; fileError is the
// system's reason when the record file could not be written.
void showRecordingEnd(RecEnd end, const QString& fileError);
// Adds a sample to both statistics; showRecorderStatistics() shows them.
void addToStatistics(const RecordSample& sample);
