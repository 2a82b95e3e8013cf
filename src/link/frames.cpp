// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path and the waits for a reply.
#include "session.h"

#include "platform/serial.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {
// A reply later than this after its time-out is not waited for.
constexpr double kLateReplyWindow = 0.25;
// The longest a request waits for the line to fall quiet.
constexpr double kSettleLimit = 0.5;
} // namespace

void Session::FillTxBuf(uint16_t command, uint16_t argument,
                        const std::array<uint16_t, 16>& words) {
    encodeFrame(line.writeBuffer.data(), command, argument, words.data());
}

// Two frame times at the port's rate: no frame is on its way after that long
// without a byte.
double Session::quietTime() const {
    const long baud = comBaudRate(port());
    return 2.0 * kFrameSize * 10.0 / double(baud > 0 ? baud : 9600);
}

// Discards what arrives until no byte has come for two frame times, and at
// least until the late-reply window after the time-out has passed. The frame
// words and flags keep what they held: a frame taken meanwhile is no data.
void Session::settleLine() {
    const FrameWords words = pp;
    const double start = now();
    const double limit = start + kSettleLimit;
    const double earliest = line.timedOutAt + kLateReplyWindow;
    const double quiet = quietTime();
    line.timedOutAt = -1;
    ++holds_; // what arrives now moves no mode on
    double quietSince = start;
    for (;;) {
        FlushInQ(port());
        line.graph_flag = 0;
        const double due = std::min(limit, std::max(quietSince + quiet, earliest));
        auto arrived = [this] { return line.graph_flag != 0 || GetInQLen(port()) > 0; };
        clock().sleepUntil([&] { return arrived() || portClosed(); }, due);
        if (!arrived() || portClosed() || now() >= limit) break;
        quietSince = now();
    }
    --holds_;
    FlushInQ(port());
    pp = words;
    line.rx_flag = RX_NONE;
    line.graph_flag = 0;
}

void Session::noteTimeOut() {
    line.timedOutAt = now();
}

int Session::writeFrame(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words,
                        Flush flush) {
    if (line.timedOutAt >= 0 && !portClosed()) settleLine();
    parameter.command = command;
    parameter.argument = argument;
    FillTxBuf(command, argument, words);
    flush == Flush::Both ? FlushQueues(port()) : FlushInQ(port());
    return ComWrt(port(), reinterpret_cast<const char*>(line.writeBuffer.data()), kFrameSize);
}

int Session::writeRequest(uint16_t command, uint16_t argument) {
    const int written = writeFrame(command, argument, pp);
    line.rx_flag = RX_NONE;
    return written;
}

int Session::GetRxBuf36() {
    return decodeFrame(line.readBuffer.data(), pp);
}

// Removes count bytes from the front of the input queue.
void Session::dropBytes(int count) {
    std::array<char, kBufferSize> scratch;
    ComRd(port(), scratch.data(), std::min(count, kBufferSize));
}

int Session::receiveFrame(RxRest rest) {
    char* const buffer = reinterpret_cast<char*>(line.readBuffer.data());
    const int waiting = std::max(0, ComPeek(port(), buffer, kBufferSize));
    const RxTake take = takeFrame(line.readBuffer.data(), waiting, pp, rest);
    // Taking everything also drops whatever lies beyond the buffer.
    if (take.consumed == waiting && rest == RxRest::Discard)
        FlushInQ(port());
    else
        dropBytes(take.consumed);
    if (take.kind == RX_NONE) return RX_NONE;
    // The frame's raw bytes stay at the front of the read buffer for the
    // readers that look at them (the echo check, the hardware description).
    if (take.frameAt > 0) std::memmove(buffer, buffer + take.frameAt, kFrameSize);
    return take.kind;
}

void Session::noteReceived(int kind) {
    if (kind == RX_NONE) return;
    line.frame_kind = kind;
    line.rx_flag = kind;
    line.graph_flag = 1;
}

void Session::receiveCallback(int, int events, void* session) {
    auto* self = static_cast<Session*>(session);
    if (!(events & kNotifyCountReached)) return;
    const int kind = self->receiveFrame(RxRest::Discard);
    if (kind == RX_NONE) return;
    self->noteReceived(kind);
    self->stepMode();
}

void Session::installReceiveCallback() {
    InstallComCallback(port(), kNotifyCountReached, kFrameSize, 0x55, receiveCallback, this);
}

void Session::receiveStreamed(int, int events, void* session) {
    auto* self = static_cast<Session*>(session);
    if (!(events & kNotifyCountReached)) return;
    bool queued = false;
    for (int kind; (kind = self->receiveFrame(RxRest::Keep)) != RX_NONE;) {
        if (kind == RX_RECORDER) {
            self->streamed_->push_back(self->pp);
            queued = true;
        } else {
            self->noteReceived(kind);
        }
    }
    if (queued) emit self->framesStreamed();
}

void Session::receiveEveryFrame(std::deque<FrameWords>* frames) {
    streamed_ = frames;
    InstallComCallback(port(), kNotifyCountReached, kFrameSize, 0x55, receiveStreamed, this);
}

void Session::removeReceiveCallback() {
    InstallComCallback(port(), 0, 0, 0, nullptr, nullptr);
}

bool Session::portClosed() const {
    return GetInQLen(port()) < 0;
}

// Sleeps until received() holds or the port is gone, at most the reply
// time-out after start; the kind received, or RX_NONE after noting the time-out.
int Session::waitUntil(const std::function<bool()>& received, double start) {
    clock().sleepUntil([&] { return received() || portClosed(); }, start + timeouts.reply);
    if (received()) return line.rx_flag;
    noteTimeOut();
    return RX_NONE;
}

// RX_NONE: any frame is the reply; kind k: only rx_flag == k; an answer
// to another command is no answer to a request that wants its own.
bool Session::replyArrived(const Expected& expected, uint16_t command) {
    if (expected.ownAnswer && line.rx_flag == RX_ANSWER &&
        wordAt(line.readBuffer.data(), 2) != command)
        line.rx_flag = RX_NONE;
    return expected.kind == RX_NONE ? line.rx_flag != RX_NONE : line.rx_flag == expected.kind;
}

int Session::waitFrame(const Expected& expected, uint16_t command, double start) {
    return waitUntil([this, &expected, command] { return replyArrived(expected, command); }, start);
}

// Sleeps until n bytes are queued, the time-out passes or the port is gone;
// the number of bytes waiting when it stopped.
int Session::waitRawBytes(int n, double start) {
    int waiting = 0;
    clock().sleepUntil(
        [&] {
            waiting = GetInQLen(port());
            return waiting >= n || waiting < 0;
        },
        start + timeouts.reply);
    if (waiting < n) noteTimeOut();
    return waiting < 0 ? 0 : waiting;
}

int Session::exchange(const Request& request, const Expected& expected,
                      const std::function<void(int written)>& afterWrite) {
    // A RUN waits while the exchange has the line.
    holdRun();
    const int kind = exchangeHeld(request, expected, afterWrite);
    releaseRun(false);
    return kind;
}

int Session::exchangeHeld(const Request& request, const Expected& expected,
                          const std::function<void(int written)>& afterWrite) {
    if (expected.rawBytes > 0) removeReceiveCallback();
    const int written = writeFrame(request.command, request.argument,
                                   request.words ? *request.words : pp, request.flush);
    line.rx_flag = RX_NONE;
    const double sent = now();
    if (afterWrite) afterWrite(written);
    if (expected.rawBytes > 0) return waitRawBytes(expected.rawBytes, sent);
    const int kind = waitFrame(expected, request.command, sent);
    if (kind == RX_NONE && expected.reportTimeOut) status = QStringLiteral("Timeout-RS-232...");
    return kind;
}

void Session::post(const Request& request, const Expected& expected,
                   std::function<void(int kind)> replied,
                   const std::function<void(int written)>& afterWrite) {
    const int written = writeFrame(request.command, request.argument,
                                   request.words ? *request.words : pp, request.flush);
    line.rx_flag = RX_NONE;
    posted_ = PostedRequest{expected, request.command, std::move(replied)};
    armReplyTimer();
    if (afterWrite) afterWrite(written);
}

void Session::endPost(int kind) {
    replyTimer_.stop();
    if (kind == RX_NONE) {
        noteTimeOut();
        if (posted_->expected.reportTimeOut) status = QStringLiteral("Timeout-RS-232...");
    }
    const auto replied = std::move(posted_->replied);
    posted_.reset();
    replied(kind);
}
