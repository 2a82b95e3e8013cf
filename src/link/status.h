// SPDX-License-Identifier: GPL-3.0-or-later
// The status text: the latest progress or error text, at most 72 characters.
#pragma once

#include <QString>

constexpr int kStatusMax = 72;
extern QString szStatus;

// Shows text (cut to 72 characters) in the status line only; szStatus keeps
// the outcome of the exchange that is under way.
void showStatusLine(const QString& text);
// Puts text into szStatus (cut to 72 characters) and shows it in the status line.
void showStatus(const QString& text);
void resetStatus();
// As showStatus, and also in the connection panel's status box (even when that
// panel is hidden): the link routines report this way.
void showLinkStatus(const QString& text);

// 1 (or more) dims the sensor command buttons (Send, Get, Video, Run, Reset
// and Teach), 0 enables them.
void DimmButtons(int dim);

// SAVE V-THD is enabled in AUTO threshold mode, except on a large sensor
// while its CCD calibration mode is on (read from the panels), and except
// while an activity holds the line.
void dimSaveThreshold();
