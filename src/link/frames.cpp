// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames.h"

#include "connection.h"
#include "link/words.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "status.h"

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
    lnk.rx_flag = 0;
    return written;
}

int GetRxBuf36() {
    return decodeFrame(lnk.szReadBuf.data(), pp);
}

void RX_Receive_Function(int port, int events, void*) {
    if (!(events & eventMask)) return;
    if (ComRd(port, reinterpret_cast<char*>(lnk.szReadBuf.data()), kFrameSize) != kFrameSize)
        return;
    lnk.frame_kind = GetRxBuf36();
    lnk.rx_flag = lnk.frame_kind;
    lnk.graph_flag = 1;
    // Whatever follows the frame is a second frame or noise; the next request
    // starts from an empty queue anyway.
    FlushInQ(port);
}

bool portClosed(int port) {
    return GetInQLen(port) < 0;
}

int waitRx(int kind, double start) {
    auto received = [kind] { return kind == 0 ? lnk.rx_flag != 0 : lnk.rx_flag == kind; };
    sleepUntil([&] { return received() || portClosed(conn.rs232port); }, start + TIMEOUT);
    return received() ? lnk.rx_flag : 0;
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
    lnk.rx_flag = 0;
    const int kind = waitReply(0, Timer());
    if (kind == 0) lnk.rx_flag = 0;
    return kind;
}
