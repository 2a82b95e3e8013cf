// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary line bytes through the receive rule in chunks whose sizes
// the first byte chooses, the way the serial port hands them over; and the
// first frame's words through the sensor type table, as a hardware
// description would be read.
#include "core/codec.h"
#include "core/sensortype.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<uint16_t, 16> words{};
    if (size > 0) {
        const size_t chunk = 1 + data[0] % 64;
        std::vector<uint8_t> queue;
        for (size_t at = 1; at < size; at += chunk) {
            queue.insert(queue.end(), data + at, data + std::min(size, at + chunk));
            while (queue.size() >= size_t(kFrameSize)) {
                const RxTake take = takeFrame(queue.data(), int(queue.size()), words);
                // Every call makes progress; a frame taken lies inside what it consumed.
                const bool known = take.kind == RX_ANSWER || take.kind == RX_MEASUREMENT ||
                                   take.kind == RX_RECORDER;
                if (take.consumed <= 0 || take.consumed > int(queue.size())) __builtin_trap();
                if (take.kind != RX_NONE &&
                    (!known || take.frameAt < 0 || take.frameAt + kFrameSize > take.consumed))
                    __builtin_trap();
                queue.erase(queue.begin(), queue.begin() + take.consumed);
            }
        }
    }
    // Whatever a sensor reports, the tables give a known hardware class, a
    // full scale of 256 or 1024, and a position step that puts the last of the
    // 256 samples no further than 255 pixels beyond the end of the line.
    if (size >= kFrameSize) {
        const uint16_t type = wordAt(data, 4), pixels = wordAt(data, 12);
        const uint16_t version = wordAt(data, 20), hwcode = wordAt(data, 22);
        if (const SensorTypeRow* row = sensorTypeRow(type, hwcode, version))
            if ((row->HWTYPE != 1 && row->HWTYPE != 3) || !row->info[0]) __builtin_trap();
        const TypeRules rules = typeRules(type, wordAt(data, 24));
        if (rules.ADCMAX != 256 && rules.ADCMAX != 1024) __builtin_trap();
        if (positionStep(pixels) < 0 || positionStep(pixels) * 255 > pixels + 255) __builtin_trap();
    }
    // A request built from the same bytes must always be a well-formed frame.
    if (size >= 34) {
        uint8_t frame[kFrameSize];
        uint16_t payload[15];
        std::memcpy(payload, data + 4, sizeof payload);
        encodeFrame(frame, uint16_t(data[0] << 8 | data[1]), uint16_t(data[2] << 8 | data[3]),
                    payload);
        if (frame[0] != 0x00 || frame[1] != 0x55) __builtin_trap();
    }
    return 0;
}
