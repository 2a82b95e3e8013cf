// SPDX-License-Identifier: GPL-3.0-or-later
// Building and decoding 36-byte frames over plain buffers.
//
// Request: 00 55, command word, argument word, 15 data words; all big-endian.
// Reply: bytes 0-1 sync (not examined), 2-3 type word, then 16 words for
// measurement (8) and recorder (18, 19) frames, 15 words from byte 6 for any
// other (answer) frame, whose word 15 keeps its value.
#pragma once

#include "core/protocol.h"

#include <array>
#include <cstdint>

uint16_t wordAt(const uint8_t* bytes, int offset);
void encodeFrame(uint8_t* out, uint16_t command, uint16_t argument, const uint16_t* words);
// Classifies a received frame by its type word and decodes it into words.
int decodeFrame(const uint8_t* frame, std::array<uint16_t, 16>& words);
