// SPDX-License-Identifier: GPL-3.0-or-later
#include "lintable.h"

std::array<uint16_t, 2048> linArray{};
