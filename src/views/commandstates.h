// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands the window offers, derived from the session's activity and
// whether it accepted a sensor; and which graph shows which mode.
#pragma once

// Enables (false) or dims (true) the sensor command buttons (Send, Get,
// Video, Run, Reset and Teach) as the link start-up decides.
void dimSensorCommands(bool dimmed);
// SAVE V-THD is enabled in AUTO threshold mode, except on a large sensor
// while its CCD calibration mode is on, and except while an activity holds
// the line.
void dimSaveThreshold();
// Enables every command as the session's activity and the sensor's
// acceptance allow.
void showCommandStates();
// RUN mode shows the roll graph; VIDEO mode the video graph.
void showGraphsFor(bool run);
// Shows the video graph and hides the second video graph and the roll graph.
void showVideoGraph();
