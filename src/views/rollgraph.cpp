// SPDX-License-Identifier: GPL-3.0-or-later
#include "rollgraph.h"

void PlotRAWGraph() {}
int CC_TOGGButtonZoom(QWidget*, int) { return 0; }
int CC_GRAPHRaw(QWidget*, int) { return 0; }
void installRollGraphCallbacks() {}
