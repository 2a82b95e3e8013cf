// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels: every control bound to a parameter word, read and
// shown in bulk, and the callbacks that keep dependent controls in step
// while the operator edits.
#pragma once

class QWidget;

// Reads every bound control into the parameter block.
void GetPanelValues();
// Applies the limits to the parameter block, shows every value and sets the
// dimmed and visible states that depend on the values.
void SetPanelValues();

int CC_DROPevalmode(QWidget* control, int event);
int CC_NEDITTolerance(QWidget* control, int event);
int CC_NEDITToleranceUP(QWidget* control, int event);
int CC_DROPhardware(QWidget* control, int event);
int CC_DROPpolarity(QWidget* control, int event);
int CC_DROPzoomMode(QWidget* control, int event);
int CC_DROPaverage(QWidget* control, int event);
int CC_DROPanaMode(QWidget* control, int event);
int CC_SLIDEpower(QWidget* control, int event);
int CC_SLIDEVideoThreshold(QWidget* control, int event);
int CC_DROPvthdmode(QWidget* control, int event);
int CC_DROP_TrigMode(QWidget* control, int event);
int CC_DROP_FilterType(QWidget* control, int event);
int CC_BINSWopmode(QWidget* control, int event);
void installParameterPanelCallbacks();
