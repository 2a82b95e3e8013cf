// SPDX-License-Identifier: GPL-3.0-or-later
// Context help: a right click on a control toggles a help box next to it.
#pragma once

#include <QString>

class QWidget;

enum class HelpBox { Main, Graph, Connection };

// Names the text control that serves as a help box; the shell registers the
// three boxes once the panels are loaded.
void registerHelpBox(HelpBox box, QWidget* panel, const char* name);

// Moves the help box next to the control and toggles its visibility, then
// sets its text. The box goes to left = L + dx (+ W when addWidth),
// top = T + dy, where L, T, W are the control's left, top and width; for a
// control on a child panel of the main panel they are measured on the main
// panel. The connection help box is measured on the connection panel. The box
// is raised to the front, so that no child panel or control covers it.
void ContextHelp(QWidget* panel, const char* control, const QString& text, int dx, int dy,
                 bool addWidth = true, HelpBox box = HelpBox::Main);
// Hides a help box; the main and the graph help box are hidden together, as
// a click on either of them asks.
void hideHelpBoxes(HelpBox box);
