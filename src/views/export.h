// SPDX-License-Identifier: GPL-3.0-or-later
// Export of what the graphs show, and the About box: the roll history and the
// video profile as CSV with a header line, read from the graphs themselves so
// that the numbers are the ones drawn; any graph as a PNG or SVG picture.
#pragma once

#include <QString>

class QWidget;

inline constexpr char kExportButtonName[] = "BTNExportMenu";

// The roll graph's traces, newest sample first: "samples ago" and the six
// values of each sample. Empty when nothing was drawn yet.
QString rollHistoryCsv();
// The video graph's curves: pixel, video and the threshold line in force
// (and the dynamic line when it is drawn as well). Empty before a profile.
QString videoProfileCsv();
// Writes bytes to path through a temporary file that replaces it only once
// every byte was written; false when not, and the old file is left as it was.
bool saveFileWhole(const QString& path, const QByteArray& bytes);
// Writes the picture of graph to path; PNG or SVG by the name's extension.
// The file is replaced only once the whole picture is written; false when not.
bool saveGraphImage(QWidget* graph, const QString& path);
// Asks for a file (the dialog starts in the program's folder with
// defaultName, asks before overwriting) and writes the text or the picture
// of graph there; tells when there is nothing to write or it failed.
void exportText(const QString& text, const QString& defaultName);
void exportImage(QWidget* graph, const QString& defaultName, const QString& mask);
// Version, licence and Qt version.
QString aboutText();
// Creates the Export button with its menu beside the configuration buttons.
void installExportMenu();
