// SPDX-License-Identifier: GPL-3.0-or-later
// Live transfers: the 64-word block read and the end of a transfer.
#pragma once

#include <cstdint>

// Source of the VIDEO loop's block reads: 0 the live profile, otherwise the
// stored threshold curve.
extern uint16_t src_flag;
void resetBlockSource();

// Reads one block of 64 words at word offset `offset` (command 9) straight
// from the receive queue; the caller removes the receive callback first.
// Source 0 fills adcbuf, any other source thdArrayEE. 1 when exactly 128
// bytes arrived and were stored, else 0.
int ReadData64(uint16_t offset, uint16_t source);
// Reads the four blocks of a whole profile or curve (offsets 0, 64, 128, 192)
// with the receive callback removed and both queues emptied first, stopping
// after the first block that fails; the callback is installed again before it
// returns. True when all four blocks arrived.
bool readVideoBlocks(uint16_t source);
// Shows the video graph and hides the second video graph and the roll graph.
void showVideoGraph();
// Brings the main panel back to idle after a transfer and reports how it ended.
void PushSTOP();
