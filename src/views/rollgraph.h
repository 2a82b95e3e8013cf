// SPDX-License-Identifier: GPL-3.0-or-later
// The roll graph of RUN mode: the last 100 measurement samples with their
// tolerance limits, teach value and analogue envelopes, newest at the left.
#pragma once

class QWidget;

// Adds the latest measurement frame to the history.
void noteRollSample();
// Draws the history and shows the latest frame's tolerance outcome.
void showRollGraph();

int CC_TOGGButtonZoom(QWidget* control, int event);
int CC_GRAPHRaw(QWidget* control, int event);
void installRollGraphCallbacks();
