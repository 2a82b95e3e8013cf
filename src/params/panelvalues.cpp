// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelvalues.h"

void GetPanelValues() {}
void SetPanelValues() {}
int CC_DROPevalmode(QWidget*, int) { return 0; }
int CC_NEDITTolerance(QWidget*, int) { return 0; }
int CC_NEDITToleranceUP(QWidget*, int) { return 0; }
int CC_DROPhardware(QWidget*, int) { return 0; }
int CC_DROPpolarity(QWidget*, int) { return 0; }
int CC_DROPzoomMode(QWidget*, int) { return 0; }
int CC_DROPaverage(QWidget*, int) { return 0; }
int CC_DROPanaMode(QWidget*, int) { return 0; }
int CC_SLIDEpower(QWidget*, int) { return 0; }
int CC_SLIDEVideoThreshold(QWidget*, int) { return 0; }
int CC_DROPvthdmode(QWidget*, int) { return 0; }
int CC_DROP_TrigMode(QWidget*, int) { return 0; }
int CC_DROP_FilterType(QWidget*, int) { return 0; }
int CC_BINSWopmode(QWidget*, int) { return 0; }
void installParameterPanelCallbacks() {}
