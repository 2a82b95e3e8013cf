// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The linearisation table written into the sensor's X-FLASH, page by page.
extern std::array<uint16_t, 2048> linArray;
