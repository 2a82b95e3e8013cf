// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure.h"

void CopyPPtoRAW36() {}
void CopyPPtoRAW18() {}
int PushGETRAW() { return 0; }
void PushRUN() {}
void PushVIDEO() {}
