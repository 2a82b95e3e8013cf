// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor type table and the position table, as pure functions.
#pragma once
