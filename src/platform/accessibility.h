// SPDX-License-Identifier: GPL-3.0-or-later
// What keyboard users and assistive technology meet on the panels: how rings
// are announced, the order Tab follows across panels, the key
// that closes a panel, and what a value the program sets announces.
#pragma once

#include <QAccessible>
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

// While it lives, the program's setting of a control's text or value is
// announced without the caret moves it brings, unless the control has the
// keyboard focus. Setting a text puts the caret at its end and a spin box
// puts it back where it was: two caret events per change of a live display,
// each a message to every assistive client, for a caret nobody follows (a
// screen reader follows the caret of the focused text only). The change of
// the text itself is announced as before. Costs nothing while no assistive
// technology is active.
class CaretQuiet {
  public:
    explicit CaretQuiet(QWidget* control);
    ~CaretQuiet();
    CaretQuiet(const CaretQuiet&) = delete;
    CaretQuiet& operator=(const CaretQuiet&) = delete;

  private:
    bool quiet_ = false;
    QWidget* outer_ = nullptr; // the control quieted before, when nested
    QAccessible::UpdateHandler previous_ = nullptr;
};
