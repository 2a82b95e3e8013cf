// SPDX-License-Identifier: GPL-3.0-or-later
// Main panel commands: Stop, Reset, the panel selector, the dimming of the
// sensor commands, the start banner and the help boxes' own callbacks.
#pragma once

#include <QColor>
#include <QString>

class QWidget;

// 1 (or more) dims the sensor command buttons (Send, Get, Video, Run, Reset
// and Teach), 0 enables them.
void DimmButtons(int dim);
// Draws the start banner.
void ShowLogo();
// A new text label on the main panel at (left, top).
void ShowInfoText(const QColor& background, const QColor& colour, const QString& text, int left,
                  int top, int pointSize);
// Installs the callbacks of the main panel's commands and help boxes.
void installMainPanelCallbacks();

int CC_BTNStop(QWidget* control, int event);
int CC_ButtonReset(QWidget* control, int event);
int CC_TOGGBTN_Para1(QWidget* control, int event);
int CC_TOGGBTN_Para2(QWidget* control, int event);
int CC_TOGGBTN_Recorder(QWidget* control, int event);
int CC_TOGGBTN_Calib(QWidget* control, int event);
int CC_HelpText1(QWidget* control, int event);
int CC_HelpText2(QWidget* control, int event);
int CC_HelpText3(QWidget* control, int event);
