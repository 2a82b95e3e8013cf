// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the event loop and shutdown of the console.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

struct ShellState {
    QString szSoftName = QStringLiteral("ORVAN-VA-Zaror");
    QString szSoftVersion = QStringLiteral("Version 3.13");
    bool closing = false; // the close of the main panel has begun
    // The connection hint has said where the program's files come from.
    bool folderNoteSaid = false;
};
// The window's shell state; one is made on first use.
ShellState& shell();
// Replaces it with a fresh one and returns it.
ShellState& renewShell();

// Program entry; 0 after a normal shutdown, -1 when a panel cannot be loaded.
int WinMain();
// Loads the six panels; false when one cannot be loaded.
bool LoadPanels();
void DiscardPanels();
// Connects every control of the panels to its callback.
void installCallbacks();
// Shows the window's session in the panels and views.
void connectSensorViews();
// Every group of program-wide state at its start-up value, in one call.
void resetConsoleState();
// The start-up's variables: the reset, the program's files, the banner, the
// settings file and the displays that follow from them.
void InitVars();
void InitGUI();
// Places the child panels, shows the main panel and parameter panel 1 and
// gives the Stop button the focus.
void showPanels();
void showRecorderDefaults();
// Cursors at teach value and evaluation window, the tolerance band in green.
void prepareVideoBarGraph();
// Main panel callback; acts on the close event only.
int CC_PANEL(QWidget* panel, int event);
