// SPDX-License-Identifier: GPL-3.0-or-later
// The session of the sensor the window works with. The window makes a fresh
// one at start-up and connects its views to it; the panels' callbacks reach
// it here.
#pragma once

#include "link/session.h"

// The window's session; one is made on first use.
Session& sensor();
// Replaces the window's session with a fresh one and returns it; nothing is
// connected to its signals yet.
Session& renewSensor();
