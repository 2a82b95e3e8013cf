// SPDX-License-Identifier: GPL-3.0-or-later
// What keyboard users and assistive technology meet on the panels: how rings
// are announced, the order Tab follows across panels, and the key
// that closes a panel.
#pragma once

#include <QString>

#include <initializer_list>

class QAbstractButton;
class QLabel;
class QPushButton;
class QWidget;

// The visible text of a label or button without its mnemonic marker: the
// name assistive technology reads for the control.
QString plainText(const QString& text);
// A push button named for assistive technology by its visible text.
QPushButton* namedButton(const QString& text, QWidget* parent);
// A label of figures that the keyboard reaches: shown as plain text, and
// named by that text, so that a screen reader reads the figures and hears
// when they change. What the figures are goes in its description.
void setFiguresText(QLabel* label, const QString& text);

// Rings (combo boxes) are named after their entry and labelled by their
// label's relation, so both are read. Call before the panels are built.
void installRingAccessibility();
// Tab runs through the panels in the order given, through each in the order
// of its own definition. A panel that lies inside another comes where it is
// listed, not where it was created.
void chainPanelFocus(std::initializer_list<QWidget*> panels);
// Escape, while the panel is shown in the active window, clicks the button:
// a click as the mouse gives it, left click and commit.
void setEscapeButton(QWidget* panel, QAbstractButton* button);
