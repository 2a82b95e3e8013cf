// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware identification: asks the sensor for its hardware description
// (command 10) and sets the sensor geometry from it and the sensor type
// table; the views then configure the type-dependent controls.
#pragma once

// 1 when a reply to command 10 was received and taken over, 0 otherwise.
int GetHARDWAREInfo();
