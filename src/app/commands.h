// SPDX-License-Identifier: GPL-3.0-or-later
// Main panel commands: Stop, Reset, the panel selector, the dimming of the
// sensor commands, the start banner and the help boxes' own callbacks.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Draws the start banner: banner colour, the logo "zq.bmp" (from the program's
// directory, else the built-in one) and the five banner texts.
void ShowLogo();
// A new text label on the main panel at (left, top), in the application font
// with text `size` pixels high; it never takes the keyboard focus.
QLabel* ShowInfoText(const QColor& background, const QColor& colour, const QString& text, int left,
                     int top, int size);
// Installs the callbacks of the main panel's commands and of the three help boxes.
void installMainPanelCallbacks();

// Run: the left click sends the dummy frame; right click: help.
int CC_BTNRun(QWidget* control, int event);
// Video: right click: help.
int CC_BTNVideo(QWidget* control, int event);
int CC_BTNStop(QWidget* control, int event);
int CC_ButtonReset(QWidget* control, int event);
int CC_TOGGBTN_Para1(QWidget* control, int event);
int CC_TOGGBTN_Para2(QWidget* control, int event);
int CC_TOGGBTN_Recorder(QWidget* control, int event);
int CC_TOGGBTN_Calib(QWidget* control, int event);
int CC_HelpText1(QWidget* control, int event);
int CC_HelpText2(QWidget* control, int event);
int CC_HelpText3(QWidget* control, int event);

// Sets which commands are enabled, from the activity and the sensor's
// acceptance:
// - Run, Video and Get only from idle with a sensor the link start-up accepted;
// - Send, Reset and Teach the same, and also during RUN;
// - SAVE V-THD from idle, in the threshold modes that allow it;
// - the recorder's Start and, while it is shown, the X-FLASH write from idle;
// - the calibration's steps and fit from idle and during RUN, whose run
//   their left click ends.
// Stop always stays enabled.
void showCommandStates();
