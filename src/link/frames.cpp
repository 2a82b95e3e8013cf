// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames.h"

#include "connection.h"
#include "link/words.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "status.h"

#include <algorithm>
#include <cstring>

LinkState lnk;

void resetLinkState() {
    lnk = LinkState{};
}

void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words) {
    encodeFrame(lnk.szWriteBuf.data(), command, argument, words.data());
}

int writeFrame(int port, uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words,
               Flush flush) {
    parameter.command = command;
    parameter.argument = argument;
    FillTxBuf(command, argument, words);
    if (flush == Flush::Both) FlushOutQ(port);
    FlushInQ(port);
    return ComWrt(port, reinterpret_cast<const char*>(lnk.szWriteBuf.data()), kFrameSize);
}

int writeRequest(int port, uint16_t command, uint16_t argument) {
    const int written = writeFrame(port, command, argument, pp);
    lnk.rx_flag = RX_NONE;
    return written;
}

int GetRxBuf36() {
    return decodeFrame(lnk.szReadBuf.data(), pp);
}

namespace {
// Removes count bytes from the front of the input queue.
void dropBytes(int port, int count) {
    std::array<char, kBufferSize> scratch;
    ComRd(port, scratch.data(), std::min(count, kBufferSize));
}
} // namespace

void RX_Receive_Function(int port, int events, void*) {
    if (!(events & eventMask)) return;
    char* const buffer = reinterpret_cast<char*>(lnk.szReadBuf.data());
    const int waiting = std::max(0, ComPeek(port, buffer, kBufferSize));
    const RxTake take = takeFrame(lnk.szReadBuf.data(), waiting, pp);
    // Taking everything also drops whatever lies beyond the buffer.
    if (take.consumed == waiting)
        FlushInQ(port);
    else
        dropBytes(port, take.consumed);
    if (take.kind == RX_NONE) return;
    // The frame's raw bytes stay at the front of szReadBuf for the readers
    // that look at them (the echo check, the hardware description).
    if (take.frameAt > 0) std::memmove(buffer, buffer + take.frameAt, kFrameSize);
    lnk.frame_kind = take.kind;
    lnk.rx_flag = lnk.frame_kind;
    lnk.graph_flag = 1;
}

bool portClosed(int port) {
    return GetInQLen(port) < 0;
}

int waitRx(int kind, double start) {
    auto received = [kind] {
        return kind == RX_NONE ? lnk.rx_flag != RX_NONE : lnk.rx_flag == kind;
    };
    sleepUntil([&] { return received() || portClosed(conn.rs232port); }, start + TIMEOUT);
    return received() ? lnk.rx_flag : RX_NONE;
}

void installReceiveCallback(int port) {
    InstallComCallback(port, eventMask, kFrameSize, 0x55, RX_Receive_Function, nullptr);
}

void removeReceiveCallback(int port) {
    InstallComCallback(port, 0, 0, 0, nullptr, nullptr);
}

int waitReply(int kind, double start) {
    const int received = waitRx(kind, start);
    if (received == 0) szStatus = QStringLiteral("Timeout-RS-232...");
    return received;
}

int waitRawBytes(int port, int n, double start) {
    int waiting = 0;
    sleepUntil(
        [&] {
            waiting = GetInQLen(port);
            return waiting >= n || waiting < 0;
        },
        start + TIMEOUT);
    return waiting < 0 ? 0 : waiting;
}

int WaitRxFull() {
    lnk.rx_flag = RX_NONE;
    const int kind = waitReply(RX_NONE, Timer());
    if (kind == RX_NONE) lnk.rx_flag = RX_NONE;
    return kind;
}
