// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer.h"

#include "activity.h"
#include "connection.h"
#include "frames.h"
#include "link/sensorstate.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "status.h"
#include "ui/ids.h"

#include <algorithm>

uint16_t src_flag = 0;

void resetBlockSource() {
    src_flag = 0;
}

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

// The block request carries its own data words (source, then zeros); the
// frame words of the other commands stay as they are.
int writeBlockRequest(int port, uint16_t offset, uint16_t source) {
    std::array<uint16_t, 16> words{};
    words[0] = source;
    return writeFrame(port, CmdBlock, offset, words);
}

void storeBlock(uint16_t offset, uint16_t source) {
    auto& target = source == 0 ? video.adcbuf : video.thdArrayEE;
    const int words = std::min(kBlockWords, int(target.size()) - offset);
    for (int i = 0; i < words; ++i)
        target[offset + i] = wordAt(lnk.szReadBuf.data(), 2 * i);
}
} // namespace

int ReadData64(uint16_t offset, uint16_t source) {
    const int port = conn.rs232port;
    writeBlockRequest(port, offset, source);
    showStatusLine(blockWaitingText(offset));
    const int n = waitRawBytes(port, kBlockBytes, Timer());
    const int got = std::max(
        0, ComRd(port, reinterpret_cast<char*>(lnk.szReadBuf.data()), std::min(n, kBufferSize)));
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

bool readVideoBlocks(uint16_t source) {
    const int port = conn.rs232port;
    removeReceiveCallback(port);
    FlushInQ(port);
    FlushOutQ(port);
    bool complete = true;
    for (uint16_t offset : {0, 64, 128, 192})
        if (!ReadData64(offset, source)) {
            complete = false;
            break;
        }
    installReceiveCallback(port);
    return complete;
}

void showVideoGraph() {
    SetCtrlVisible(pPA, PA::GRAPHVideo, true);
    SetCtrlVisible(pPA, PA::GRAPHData, false);
    SetCtrlVisible(pPA, PA::GRAPHRaw, false);
}

void PushSTOP() {
    // While the activity that holds the line goes on (Stop pressed inside
    // it), its commands stay as they are; from idle only a sensor the
    // start-up accepted gets commands.
    refreshCommandStates();
    if (lnk.stop_flag == STOP_RUNNING || lnk.stop_flag == STOP_STOPPED)
        showStatus(QStringLiteral("Data-Transfer Stopped!"));
    else if (lnk.stop_flag == STOP_TIMEOUT)
        showStatus(QStringLiteral("Timeout RS232 Line!"));
    if (lnk.stop_flag == STOP_RUNNING) lnk.stop_flag = STOP_STOPPED;
}
