// SPDX-License-Identifier: GPL-3.0-or-later
// Teaching the set-point on parameter panel 2: the Teach button makes the
// sensor take the position it measures now as its teach value and reads the
// parameters back; the teach field bounds a typed set-point, which reaches
// the sensor with the next parameter transfer.
#pragma once

class QWidget;

int CC_ButtonTeach(QWidget* control, int event);
int CC_NEDITTeach(QWidget* control, int event);
void installTeachCallbacks();
