// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware identification: asks the sensor for its hardware description
// (command 10) and configures geometry and type-dependent controls from the
// sensor type table.
#pragma once

// 1 when a reply to command 10 was received and taken over, 0 otherwise.
int GetHARDWAREInfo();
