// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames.h"

#include "params/parameters.h"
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

int GetRxBuf36() {
    return decodeFrame(lnk.szReadBuf.data(), pp);
}

void RX_Receive_Function(int port, int events, void*) {
    if (!(events & eventMask)) return;
    if (ComRd(port, reinterpret_cast<char*>(lnk.szReadBuf.data()), kFrameSize) != kFrameSize)
        return;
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
