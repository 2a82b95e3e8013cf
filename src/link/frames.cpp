// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames.h"

#include "params/parameters.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "status.h"

LinkState lnk;

void resetLinkState() { lnk = LinkState{}; }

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
    putWord(out, 0, 0x0055);
    putWord(out, 2, command);
    putWord(out, 4, argument);
    for (int i = 0; i < 15; ++i) putWord(out, 6 + 2 * i, words[i]);
}

int decodeFrame(const uint8_t* frame, std::array<uint16_t, 16>& words) {
    const auto type = static_cast<int16_t>(wordAt(frame, 2));
    if (type == 8 || type == 18 || type == 19) {
        for (int i = 0; i < 16; ++i) words[i] = wordAt(frame, 4 + 2 * i);
        return type == 8 ? RX_MEASUREMENT : RX_RECORDER;
    }
    // Answer frames carry 15 words from byte 6; word 15 keeps its value.
    for (int i = 0; i < 15; ++i) words[i] = wordAt(frame, 6 + 2 * i);
    return RX_ANSWER;
}

void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words) {
    encodeFrame(lnk.szWriteBuf.data(), command, argument, words.data());
}

int GetRxBuf36() { return decodeFrame(lnk.szReadBuf.data(), pp); }

void RX_Receive_Function(int port, int events, void*) {
    if (!(events & eventMask)) return;
    if (ComRd(port, reinterpret_cast<char*>(lnk.szReadBuf.data()), kFrameSize) != kFrameSize) return;
    lnk.rx_flag = GetRxBuf36();
    lnk.graph_flag = 1;
    // Whatever follows the frame is a second frame or noise; the next request
    // starts from an empty queue anyway.
    FlushInQ(port);
}

int waitRx(int kind, double start) {
    const bool arrived = sleepUntil(
        [kind] { return kind == 0 ? lnk.rx_flag != 0 : lnk.rx_flag == kind; }, start + TIMEOUT);
    return arrived ? lnk.rx_flag : 0;
}

int waitRawBytes(int port, int n, double start) {
    int waiting = 0;
    sleepUntil(
        [&] {
            waiting = GetInQLen(port);
            return waiting >= n;
        },
        start + TIMEOUT);
    return waiting < 0 ? 0 : waiting;
}

int WaitRxFull() {
    lnk.rx_flag = 0;
    const int kind = waitRx(0, Timer());
    if (kind == 0) {
        szStatus = QStringLiteral("Timeout-RS-232...");
        lnk.rx_flag = 0;
    }
    return kind;
}
