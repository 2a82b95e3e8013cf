// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the event loop and shutdown of the console.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// Transfer targets of Send and Get.
enum Target { RAM = 1, EEPROM = 2, DATFILE = 3 };

struct ShellState {
    int target = RAM;
    int dccal_flag = 0;
    QString szSoftName = QStringLiteral("ORVAN-VA-Zaror");
    QString szSoftVersion = QStringLiteral("Version 3.13");
    QString dir_name;        // the program's directory
    QString proj_dir;        // start directory of every file dialog
    QString appini_pathname; // the settings file
    QString rec_fname;       // default record file
    bool closing = false;    // the close of the main panel has begun
};
extern ShellState shell;

// Program entry; 0 after a normal shutdown, -1 when a panel cannot be loaded.
int WinMain();
// Loads the six panels; false when one cannot be loaded.
bool LoadPanels();
void DiscardPanels();
// Connects every control of the panels to its callback.
void installCallbacks();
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
