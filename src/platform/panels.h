// SPDX-License-Identifier: GPL-3.0-or-later
// The six panel handles. The shell creates the panels; code reaches their
// controls through the panels' generated forms and uses these handles for
// the panels themselves (showing, raising, placing a help box on them).
#pragma once

class QWidget;

extern QWidget* pPA;    // main panel
extern QWidget* pPara1; // parameter panel 1
extern QWidget* pPara2; // parameter panel 2
extern QWidget* pRec;   // data recorder
extern QWidget* pCalib; // calibration
extern QWidget* pConn;  // connection
