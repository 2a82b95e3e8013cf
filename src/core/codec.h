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

// What happens to the bytes that wait behind the frame taken.
enum class RxRest { Discard, Keep };
// What the receive path takes from the bytes waiting in the input queue.
struct RxTake {
    int consumed = 0;   // bytes to remove from the front of the queue
    int frameAt = 0;    // where the frame taken begins among the bytes waiting
    int kind = RX_NONE; // kind of the frame taken; RX_NONE when none
};
// The receive rule. A frame begins with 00 55 (or 00 AA, the echo mark some
// sensors put into the sync word of their echo). Bytes before the first such
// start are noise: they are dropped, and the frame is taken from there once
// all its 36 bytes wait. Only when no frame start waits at all do the first
// 36 bytes count as a frame, as a sensor with another sync word sends it.
// A frame is classified by its bytes 2-3 and decoded into words; everything
// after it is discarded with it (a second frame or noise: every request
// starts from an empty queue anyway), unless rest is Keep: a sensor that
// sends frames by itself may have sent the next one already. Fewer than 36
// bytes take nothing.
RxTake takeFrame(const uint8_t* waiting, int count, std::array<uint16_t, 16>& words,
                 RxRest rest = RxRest::Discard);
