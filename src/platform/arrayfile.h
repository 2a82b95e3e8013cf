// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as a column of ASCII text.
#pragma once
