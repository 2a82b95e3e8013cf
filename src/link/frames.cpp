// SPDX-License-Identifier: GPL-3.0-or-later
#include "frames.h"

#include "connection.h"
#include "link/words.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "status.h"

#include <algorithm>
#include <cstring>
#include <functional>

LinkState lnk;

void resetLinkState() {
    lnk = LinkState{};
}

void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words) {
    encodeFrame(lnk.szWriteBuf.data(), command, argument, words.data());
}

namespace {
// A reply later than this after its time-out is not waited for.
constexpr double kLateReplyWindow = 0.25;
// The longest a request waits for the line to fall quiet.
constexpr double kSettleLimit = 0.5;

// Two frame times at the port's rate: no frame is on its way after that long
// without a byte.
double quietTime(int port) {
    const long baud = comBaudRate(port);
    return 2.0 * kFrameSize * 10.0 / double(baud > 0 ? baud : 9600);
}

// Discards what arrives until no byte has come for two frame times, and at
// least until the late-reply window after the time-out has passed. The frame
// words and flags keep what they held: a frame taken meanwhile is no data.
void settleLine(int port) {
    const FrameWords words = pp;
    const double start = Timer();
    const double limit = start + kSettleLimit;
    const double earliest = lnk.timedOutAt + kLateReplyWindow;
    const double quiet = quietTime(port);
    lnk.timedOutAt = -1;
    double quietSince = start;
    for (;;) {
        FlushInQ(port);
        lnk.graph_flag = 0;
        const double due = std::min(limit, std::max(quietSince + quiet, earliest));
        auto arrived = [port] { return lnk.graph_flag != 0 || GetInQLen(port) > 0; };
        sleepUntil([&] { return arrived() || portClosed(port); }, due);
        if (!arrived() || portClosed(port) || Timer() >= limit) break;
        quietSince = Timer();
    }
    FlushInQ(port);
    pp = words;
    lnk.rx_flag = RX_NONE;
    lnk.graph_flag = 0;
}
} // namespace

void noteTimeOut() {
    lnk.timedOutAt = Timer();
}

int writeFrame(int port, uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words,
               Flush flush) {
    if (lnk.timedOutAt >= 0 && !portClosed(port)) settleLine(port);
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

int receiveFrame(int port, RxRest rest) {
    char* const buffer = reinterpret_cast<char*>(lnk.szReadBuf.data());
    const int waiting = std::max(0, ComPeek(port, buffer, kBufferSize));
    const RxTake take = takeFrame(lnk.szReadBuf.data(), waiting, pp, rest);
    // Taking everything also drops whatever lies beyond the buffer.
    if (take.consumed == waiting && rest == RxRest::Discard)
        FlushInQ(port);
    else
        dropBytes(port, take.consumed);
    if (take.kind == RX_NONE) return RX_NONE;
    // The frame's raw bytes stay at the front of szReadBuf for the readers
    // that look at them (the echo check, the hardware description).
    if (take.frameAt > 0) std::memmove(buffer, buffer + take.frameAt, kFrameSize);
    return take.kind;
}

void noteReceived(int kind) {
    if (kind == RX_NONE) return;
    lnk.frame_kind = kind;
    lnk.rx_flag = kind;
    lnk.graph_flag = 1;
}

void RX_Receive_Function(int port, int events, void*) {
    if (events & eventMask) noteReceived(receiveFrame(port, RxRest::Discard));
}

bool portClosed(int port) {
    return GetInQLen(port) < 0;
}

namespace {
// Sleeps until received() holds or the port is gone, at most TIMEOUT after
// start; the kind received, or RX_NONE after noting the time-out.
int waitUntil(const std::function<bool()>& received, double start) {
    sleepUntil([&] { return received() || portClosed(conn.rs232port); }, start + TIMEOUT);
    if (received()) return lnk.rx_flag;
    noteTimeOut();
    return RX_NONE;
}
} // namespace

int waitRx(int kind, double start) {
    return waitUntil(
        [kind] { return kind == RX_NONE ? lnk.rx_flag != RX_NONE : lnk.rx_flag == kind; }, start);
}

void installReceiveCallback(int port) {
    InstallComCallback(port, eventMask, kFrameSize, 0x55, RX_Receive_Function, nullptr);
}

void removeReceiveCallback(int port) {
    InstallComCallback(port, 0, 0, 0, nullptr, nullptr);
}

namespace {
int reportTimeOut(int received) {
    if (received == RX_NONE) szStatus = QStringLiteral("Timeout-RS-232...");
    return received;
}
} // namespace

int waitReply(int kind, double start) {
    return reportTimeOut(waitRx(kind, start));
}

int waitAnswerTo(uint16_t command, double start) {
    return reportTimeOut(waitUntil(
        [command] {
            // An answer to another command is no answer to this request.
            if (lnk.rx_flag == RX_ANSWER && wordAt(lnk.szReadBuf.data(), 2) != command)
                lnk.rx_flag = RX_NONE;
            return lnk.rx_flag == RX_ANSWER;
        },
        start));
}

int waitRawBytes(int port, int n, double start) {
    int waiting = 0;
    sleepUntil(
        [&] {
            waiting = GetInQLen(port);
            return waiting >= n || waiting < 0;
        },
        start + TIMEOUT);
    if (waiting < n) noteTimeOut();
    return waiting < 0 ? 0 : waiting;
}

int WaitRxFull() {
    lnk.rx_flag = RX_NONE;
    const int kind = waitReply(RX_NONE, Timer());
    if (kind == RX_NONE) lnk.rx_flag = RX_NONE;
    return kind;
}
