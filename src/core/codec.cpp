// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec.h"

#include <algorithm>

uint16_t wordAt(const uint8_t* bytes, int offset) {
    // Bytes 01 02 give 0x0102 = 258. The caller must make sure that offset + 1 is still inside the
    // buffer.
    return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

namespace {
void putWord(uint8_t* bytes, int offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}
} // namespace

void encodeFrame(uint8_t* out, uint16_t command, uint16_t argument, const uint16_t* words) {
    putWord(out, 0, kSyncWord);
    putWord(out, 2, command);
    putWord(out, 4, argument);
    // The last word lands in bytes 34 and 35, so out needs room for 36 bytes and words must hold
    // 15 entries.
    for (int i = 0; i < 15; ++i)
        putWord(out, 6 + 2 * i, words[i]);
}

int decodeFrame(const uint8_t* frame, std::array<uint16_t, 16>& words) {
    const auto type = static_cast<int16_t>(wordAt(frame, 2));
    if (type == CmdMeasure || type == CmdRecorder || type == kTriggeredRecorderType) {
        for (int i = 0; i < 16; ++i)
            words[i] = wordAt(frame, 4 + 2 * i);
        return type == CmdMeasure ? RX_MEASUREMENT : RX_RECORDER;
    }
    // Answer frames carry 15 words from byte 6; word 15 keeps its value.
    for (int i = 0; i < 15; ++i)
        words[i] = wordAt(frame, 6 + 2 * i);
    return RX_ANSWER;
}

namespace {
// Where the first frame start lies among the bytes waiting; -1 when none.
int frameStart(const uint8_t* bytes, int count) {
    // Advances byte by byte, so a start at an odd offset is found as well. A lone first half of a
    // mark at the very end is not recognised.
    for (int i = 0; i + 1 < count; ++i) {
        const uint16_t word = wordAt(bytes, i);
        if (word == kSyncWord || word == kEchoMark) return i;
    }
    return -1;
}
} // namespace

RxTake takeFrame(const uint8_t* waiting, int count, std::array<uint16_t, 16>& words, RxRest rest) {
    if (count < kFrameSize) return {};
    const int start = std::max(0, frameStart(waiting, count));
    // The noise goes even though the frame is incomplete: with 40 bytes waiting and a start at 10,
    // 10 are consumed and the next call finds the start at 0.
    if (count - start < kFrameSize) return {start, 0, RX_NONE};
    // With 80 bytes waiting and a start at 4, Keep consumes 40 and Discard all 80.
    const int consumed = rest == RxRest::Keep ? start + kFrameSize : count;
    return {consumed, start, decodeFrame(waiting + start, words)};
}
