// SPDX-License-Identifier: GPL-3.0-or-later
// The status text: the latest progress or error text, at most 72 characters.
#pragma once

#include <QString>

constexpr int kStatusMax = 72;
extern QString szStatus;

// Puts text into szStatus (cut to 72 characters) and shows it in the status line.
void showStatus(const QString& text);
void resetStatus();
// As showStatus, and also in the connection panel's status box (even when that
// panel is hidden): the link routines report this way.
void showLinkStatus(const QString& text);

// 1 (or more) dims the sensor command buttons (Send, Get, Video, Run, Reset
// and Teach), 0 enables them.
void DimmButtons(int dim);
