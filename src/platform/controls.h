// SPDX-License-Identifier: GPL-3.0-or-later
// The callback adapter that turns a widget's signals and mouse/key events into
// the console's event kinds; control values as the program sets them.
//
// Event kinds: left click = the button's pressed() (so keyboard and assistive
// activation behave like the mouse), commit = clicked()/activated()/editing
// finished, value changed, right click (also the context-menu key, so help is
// reachable from the keyboard), key press, right double click.
// A toggle commits once for every change the user makes, by mouse, key or
// the accessible Toggle action (which also brings the left click a click
// would have); setValue() raises nothing. A control's commit never runs
// inside its own left-click handler: it waits until that handler returned.
#pragma once

#include <QString>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRect;
class QSpinBox;
class QWidget;

enum CtrlEvent {
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED,
    EVENT_LEFT_CLICK,
    EVENT_RIGHT_CLICK,
    EVENT_KEYPRESS,
    EVENT_RIGHT_DOUBLE_CLICK,
    EVENT_CLOSE, // the panel is being closed (panel callbacks only)
};

// A control callback: the control that raised the event and its kind.
using CtrlCallback = int (*)(QWidget* control, int event);

void InstallCtrlCallback(QWidget* control, CtrlCallback callback);
// Raises an event on a control as a user would (tests, keyboard shortcuts).
int CallCtrlCallback(QWidget* control, int event);

// A control's value as the program sets it: like the user's input it shows,
// but it raises no callback. A value that is shown already is not set again,
// since live displays get the same values many times a second. A field or
// spin box without the keyboard focus announces its new text to assistive
// technology without the caret moves the setting brings (CaretQuiet).
void setValue(QSpinBox* field, int value);
void setValue(QDoubleSpinBox* field, double value);
void setValue(QComboBox* ring, int index);
// The text of an editable ring, such as an address with its list of earlier ones.
void setValue(QComboBox* ring, const QString& text);
void setValue(QAbstractButton* toggle, bool on);
void setValue(QAbstractSlider* slider, int value);
void setValue(QLineEdit* field, const QString& text);
void setValue(QLabel* label, const QString& text);
void setValue(QPlainTextEdit* box, const QString& text);
// Bounding rectangle of a control on its panel.
QRect boundingRect(QWidget* panel, const QWidget* control);
