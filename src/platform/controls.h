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
#include <QVariant>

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
// since live displays get the same values many times a second.
void setValue(QSpinBox* field, int value);
void setValue(QDoubleSpinBox* field, double value);
void setValue(QComboBox* ring, int index);
void setValue(QAbstractButton* toggle, bool on);
void setValue(QAbstractSlider* slider, int value);
void setValue(QLineEdit* field, const QString& text);
void setValue(QLabel* label, const QString& text);
void setValue(QPlainTextEdit* box, const QString& text);
// Bounding rectangle of a control on its panel.
QRect boundingRect(QWidget* panel, const QWidget* control);

// The named child control of a panel; aborts with a message when it is missing,
// since that is a fault of the panel definitions, never of input.
QWidget* Ctrl(QWidget* panel, const char* name);

// Values of named controls, set as setValue() sets them: numbers for numeric
// fields, rings (index), toggles and sliders; text for text fields and boxes.
void SetCtrlVal(QWidget* panel, const char* name, const QVariant& value);
QVariant GetCtrlVal(QWidget* panel, const char* name);
int GetCtrlInt(QWidget* panel, const char* name);
QString GetCtrlText(QWidget* panel, const char* name);

void SetCtrlDimmed(QWidget* panel, const char* name, bool dimmed);
bool CtrlDimmed(QWidget* panel, const char* name);
void SetCtrlVisible(QWidget* panel, const char* name, bool visible);
bool CtrlVisible(QWidget* panel, const char* name);
// Bounding rectangle of a control on its own panel.
QRect GetCtrlBoundingRect(QWidget* panel, const char* name);
