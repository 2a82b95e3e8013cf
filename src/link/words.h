// SPDX-License-Identifier: GPL-3.0-or-later
// The words the link exchanges with the sensor: the parameter block (its
// header words mirror the last request) and the frame words pp.
#pragma once

#include "core/parameters.h"

extern ParameterBlock parameter;
// Frame words: the data words of the next request and the words decoded from
// the last received frame. Word 15 belongs to measurement frames only.
extern FrameWords pp;

// Packs set 0 or 1 of the parameter block into pp, and back.
void CopyVarsToPP(int set);
void CopyPPtoVars(int set);
void resetParameterBlock();
