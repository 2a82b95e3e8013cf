// SPDX-License-Identifier: GPL-3.0-or-later
// Context help: a right click on a control toggles a help box next to it; the
// same text is the control's tooltip.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QPlainTextEdit;
class QWidget;

enum class HelpBox { Main, Graph, Connection };

// The text control that serves as a help box; the shell registers the three
// boxes once the panels are loaded, after renewHelpBoxes() has dropped those
// of panels loaded before.
void renewHelpBoxes();
void registerHelpBox(HelpBox box, QPlainTextEdit* text);

// Moves the help box next to the control and toggles its visibility, then
// sets its text and makes the text the control's tooltip. The box is meant to
// go to left = L + dx (+ W when addWidth), top = T + dy, where L, T, W are the
// control's left, top and width measured on the panel that holds the box (the
// main panel, also for the controls of its child panels; the connection
// panel for the connection box). Where that place would leave the box's
// panel or cover the control, keepHelpBoxInside moves it. The box is raised
// to the front, so that no child panel or control covers it.
void ContextHelp(QWidget* control, const QString& text, int dx, int dy, bool addWidth = true,
                 HelpBox box = HelpBox::Main);
// Hides a help box; the main and the graph help box are hidden together, as
// a click on either of them asks.
void hideHelpBoxes(HelpBox box);

// Where a help box meant for `box` goes instead: moved left and up (then
// right and down) just as far as needed to lie inside `area`; if it then
// covers `control`, it goes to the nearest side of the control where it lies
// inside the area without covering it. A box larger than the area keeps its
// top-left corner inside.
QPoint keepHelpBoxInside(QRect box, const QRect& control, const QRect& area);

// Gives every control below `root` that has right-click help its help text as
// tooltip: each control's callback is asked for its help once, while the
// help boxes stay as they are.
void gatherHelpTooltips(QWidget* root);
