// SPDX-License-Identifier: GPL-3.0-or-later
// The status line, and the link indicator: the lasting state of the link in
// words and colour beside the status line, and the same words in the window
// title.
#pragma once

#include "views/sensor.h"

#include <QColor>

inline constexpr const char* kLinkIndicatorName = "LINKINDICATOR";
inline const QString kWindowTitle = QStringLiteral("ORVAN-VA-Zaror");

// The background that tells the condition beside its words.
QColor linkConditionColour(LinkCondition condition);
// Creates the indicator on the main panel, under the status line.
void showLinkIndicator();
// Shows the session's link report in the indicator and the window title.
void updateLinkIndicator();
// Shows a status text in the status line; forLink: also in the connection
// panel's status box (even when that panel is hidden). While RUN, VIDEO or a
// recording streams, texts that replace each other within one repaint
// interval reach the screen and assistive technology once, the newest.
void showStatusText(const QString& text, bool forLink);
