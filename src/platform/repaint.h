// SPDX-License-Identifier: GPL-3.0-or-later
// A cap on how often a window repaints. Live data can change the picture
// 160 times a second at 115200 baud, far more often than an eye follows;
// painting every change would cost most of the console's CPU time. Changes
// are only collected between two paints, never dropped: the next paint
// shows the latest state of every control.
#pragma once

class QWidget;

// The window and all its children repaint at most framesPerSecond times a
// second, and a repaint waits a moment after the change that asked for it,
// so a burst of changes (a whole frame's values) paints once.
void capRepaintRate(QWidget* window, int framesPerSecond);
