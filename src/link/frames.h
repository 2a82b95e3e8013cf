// SPDX-License-Identifier: GPL-3.0-or-later
// The 36-byte frame, the receive path and the flags through which the receive
// callback talks to the code that waits for a reply.
//
// Request: 00 55, command word, argument word, 15 data words; all big-endian.
// Reply: bytes 0-1 sync (not examined), 2-3 type word, then 16 words for
// measurement (8) and recorder (18, 19) frames, 15 words from byte 6 for any
// other (answer) frame. Commands 7 and 9 are answered with raw bytes.
#pragma once

#include <array>
#include <cstdint>

constexpr int kFrameSize = 36;
constexpr int kBufferSize = 4096;
constexpr double TIMEOUT = 1.5;   // link time-out in seconds
constexpr int eventMask = 0x8000; // the serial event "notify count reached"

// Kinds of received frame, as held in rx_flag.
enum RxKind { RX_NONE = 0, RX_ANSWER = 1, RX_MEASUREMENT = 8, RX_RECORDER = 18 };

struct LinkState {
    std::array<uint8_t, kBufferSize> szWriteBuf{};
    std::array<uint8_t, kBufferSize> szReadBuf{};
    int rx_flag = 0;    // kind of the last received frame since it was cleared
    int graph_flag = 0; // a received frame waits to be shown
    int stop_flag = 1;  // 0 a transfer loop runs, 1 stopped, -1 timed out, 2/3 recorder ends
};
extern LinkState lnk;
void resetLinkState();

// Pure frame building and decoding, over plain buffers.
void encodeFrame(uint8_t* out, uint16_t command, uint16_t argument, const uint16_t* words);
int decodeFrame(const uint8_t* frame, std::array<uint16_t, 16>& words);
uint16_t wordAt(const uint8_t* bytes, int offset);

// Builds the request in lnk.szWriteBuf from command, argument and words[0..14].
void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words);
// Classifies the frame in lnk.szReadBuf and decodes it into pp; returns the kind.
int GetRxBuf36();
void RX_Receive_Function(int port, int events, void* callbackData);

// The three waits of the command routines, all timed from start (the moment
// the request was written) and sleeping in the event loop:
//   kind 0: any frame ends the wait; kind k: only rx_flag == k ends it.
// Returns the kind received, or 0 after more than TIMEOUT.
int waitRx(int kind, double start);
// Waits with the receive callback removed until n bytes are queued or the
// time-out passes; returns the number of bytes waiting when it stopped.
int waitRawBytes(int port, int n, double start);
// Clears rx_flag and waits for any frame; on time-out sets szStatus to the
// link's time-out text, clears rx_flag and returns 0.
int WaitRxFull();
