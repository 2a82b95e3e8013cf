// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path and the flags through which the receive callback talks to
// the code that waits for a reply. Commands 7 and 9 are answered with raw
// bytes, read with the callback removed.
#pragma once

#include "core/codec.h"

constexpr int kBufferSize = 4096;
constexpr double TIMEOUT = 1.5;   // link time-out in seconds
constexpr int eventMask = 0x8000; // the serial event "notify count reached"

struct LinkState {
    std::array<uint8_t, kBufferSize> szWriteBuf{};
    std::array<uint8_t, kBufferSize> szReadBuf{};
    int rx_flag = RX_NONE;        // kind of the last received frame since it was cleared
    int graph_flag = 0;           // a received frame waits to be shown
    int frame_kind = 0;           // kind of the frame the receive callback last decoded into pp
    int stop_flag = STOP_STOPPED; // a StopFlag: the one stop signal of every long loop
    // The link start-up accepted the sensor: series, hardware description and
    // firmware; only then may the sensor commands be enabled.
    bool accepted = false;
    // When the last wait for a reply timed out (Timer seconds); negative when
    // the line has been settled since.
    double timedOutAt = -1;
};
extern LinkState lnk;
void resetLinkState();

// Builds the request in lnk.szWriteBuf from command, argument and words[0..14].
void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words);
// Which queues a request empties before it is written.
enum class Flush { Both, InputOnly };
// Stores command and argument in the parameter block's header words, builds
// the request from them and words[0..14], empties the output and the input
// queue (or the input queue only) and writes the 36 bytes; returns the bytes
// written. Every request of the console goes out through here. After a
// time-out it first lets the line fall quiet, so that a late reply to an
// earlier request is never taken for the answer to this one.
int writeFrame(int port, uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words,
               Flush flush = Flush::Both);
// As writeFrame with the frame words pp, and clears rx_flag, so that only the answer to this
// request can end the wait that follows (the receive callback runs only while events are
// processed).
int writeRequest(int port, uint16_t command, uint16_t argument);
// Classifies the frame in lnk.szReadBuf and decodes it into pp; returns the kind.
int GetRxBuf36();
// Takes the first frame waiting in the input queue by the receive rule into
// lnk.szReadBuf and pp and returns its kind (RX_NONE when no whole frame
// waits); rest says whether what waits behind it is discarded or kept.
int receiveFrame(int port, RxRest rest);
// Raises the flags the waits look at for a frame of this kind just taken.
void noteReceived(int kind);
void RX_Receive_Function(int port, int events, void* callbackData);
// The receive callback for 36-byte frames; removed while a raw reply (the
// identity text, a 64-word block) is read straight from the queue.
void installReceiveCallback(int port);
void removeReceiveCallback(int port);

// The three waits of the command routines, all timed from start (the moment
// the request was written) and sleeping in the event loop:
//   RX_NONE: any frame ends the wait; kind k: only rx_flag == k ends it.
// Returns the kind received, or 0 after more than TIMEOUT. A wait also ends,
// as a time-out, as soon as the sensor's port is closed (the console is
// closing, or the device vanished): nothing can arrive any more.
int waitRx(int kind, double start);
// True once the port can deliver nothing more (closed, or its device gone).
bool portClosed(int port);
// As waitRx; on time-out it also puts the link's time-out text into szStatus.
int waitReply(int kind, double start);
// As waitReply for an answer frame whose type word is command: any other
// frame, an answer to another command among them, does not end the wait.
int waitAnswerTo(uint16_t command, double start);
// A wait for a reply gave up: its reply may still come. The next request
// first lets the line fall quiet.
void noteTimeOut();
// Waits with the receive callback removed until n bytes are queued or the
// time-out passes; returns the number of bytes waiting when it stopped.
int waitRawBytes(int port, int n, double start);
// Clears rx_flag and waits for any frame; on time-out sets szStatus to the
// link's time-out text, clears rx_flag and returns 0.
int WaitRxFull();
