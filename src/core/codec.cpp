// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec.h"

uint16_t wordAt(const uint8_t* bytes, int offset) {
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

RxTake takeFrame(const uint8_t* waiting, int count, std::array<uint16_t, 16>& words) {
    if (count < kFrameSize) return {};
    return {count, 0, decodeFrame(waiting, words)};
}
