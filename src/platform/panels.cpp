// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels.h"

// Panel handles shared across the program, null until something assigns them.
QWidget* pPA = nullptr;
QWidget* pPara1 = nullptr;
QWidget* pPara2 = nullptr;
QWidget* pRec = nullptr;
QWidget* pCalib = nullptr;
QWidget* pConn = nullptr;
