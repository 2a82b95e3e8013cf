// SPDX-License-Identifier: GPL-3.0-or-later
// Block reads: the video profile and the stored threshold curve, 64 words a
// request, answered with raw bytes.
#include "session.h"

#include "platform/serial.h"

#include <algorithm>

namespace {
constexpr int kBlockWords = 64;
constexpr int kBlockBytes = 2 * kBlockWords;

QString blockWaitingText(uint16_t offset) {
    switch (offset) {
    case 0:
        return QStringLiteral("Waiting for Data[64] Block 0 ...");
    case 64:
        return QStringLiteral("Waiting for Data[64] Block 1 ...");
    case 128:
        return QStringLiteral("Waiting for Data[64] Block 2 ...");
    case 192:
        return QStringLiteral("Waiting for Data[64] Block 3 ...");
    default:
        return QStringLiteral("Waiting for Data[64] Block x ...");
    }
}
} // namespace

void Session::storeBlock(uint16_t offset, uint16_t source) {
    auto& target = source == 0 ? video.adcbuf : video.thdArrayEE;
    const int words = std::min(kBlockWords, int(target.size()) - offset);
    for (int i = 0; i < words; ++i)
        target[offset + i] = wordAt(line.readBuffer.data(), 2 * i);
}

// The block request carries its own data words (source, then zeros); the
// frame words of the other commands stay as they are.
std::array<uint16_t, 16> Session::blockRequestWords(uint16_t source) const {
    std::array<uint16_t, 16> words{};
    words[0] = source;
    return words;
}

// Reads the waiting bytes of a block reply and stores a whole block; 1 when
// exactly 128 bytes were there.
int Session::takeBlock(int waiting, uint16_t offset, uint16_t source) {
    const int got = std::max(0, ComRd(port(), reinterpret_cast<char*>(line.readBuffer.data()),
                                      std::min(waiting, kBufferSize)));
    QString text = QStringLiteral("Timeout-RS-232 while reading 64 data-words!");
    int result = 0;
    if (got == kBlockBytes) {
        storeBlock(offset, source);
        text = QStringLiteral("Data[64] block received!");
        result = 1;
    } else if (got > kBlockBytes) {
        text = QStringLiteral("More than 64 data-words !");
    }
    showStatusLine(text);
    return result;
}

int Session::ReadData64(uint16_t offset, uint16_t source) {
    const std::array<uint16_t, 16> words = blockRequestWords(source);
    const Expected block = Expected::rawReply(kBlockBytes);
    const int n = exchange({CmdBlock, offset, &words}, block,
                           [this, offset](int) { showStatusLine(blockWaitingText(offset)); });
    return takeBlock(n, offset, source);
}

// VIDEO's block request: its 128 bytes, or its time-out, move the cycle on.
void Session::requestVideoBlock(uint16_t offset) {
    videoBlock_ = offset;
    const std::array<uint16_t, 16> words = blockRequestWords(blockSource);
    writeFrame(CmdBlock, offset, words);
    line.rx_flag = RX_NONE;
    armReplyTimer();
    showStatusLine(blockWaitingText(offset));
    InstallComCallback(port(), kNotifyCountReached, kBlockBytes, 0, receiveBlock, this);
}

void Session::receiveBlock(int, int events, void* session) {
    if (events & kNotifyCountReached) static_cast<Session*>(session)->videoBlockEnded();
}

void Session::videoBlockEnded() {
    replyTimer_.stop();
    removeReceiveCallback();
    const int waiting = std::max(0, GetInQLen(port()));
    if (waiting < kBlockBytes) noteTimeOut();
    const auto offset = uint16_t(videoBlock_);
    if (!takeBlock(waiting, offset, blockSource)) return endVideoCycle(false);
    if (offset == 192) return endVideoCycle(true);
    requestVideoBlock(offset + kBlockWords);
}

bool Session::readVideoBlocks(uint16_t source) {
    removeReceiveCallback();
    FlushInQ(port());
    FlushOutQ(port());
    bool complete = true;
    for (uint16_t offset : {0, 64, 128, 192})
        if (!ReadData64(offset, source)) {
            complete = false;
            break;
        }
    installReceiveCallback();
    return complete;
}

void Session::readStoredThreshold() {
    blockSource = thresholdSource;
    // A failed block leaves the rest of the curve as it was; the views show
    // whatever the curve holds now.
    readVideoBlocks(blockSource);
    emit storedThresholdRead();
}

void Session::PushSTOP() {
    // While the activity that holds the line goes on (Stop pressed inside
    // it), its commands stay as they are; from idle only a sensor the
    // start-up accepted gets commands.
    refreshCommandStates();
    if (line.stop_flag == STOP_RUNNING || line.stop_flag == STOP_STOPPED)
        showStatus(QStringLiteral("Data-Transfer Stopped!"));
    else if (line.stop_flag == STOP_TIMEOUT)
        showStatus(QStringLiteral("Timeout RS232 Line!"));
    if (line.stop_flag == STOP_RUNNING) requestStop();
}
