// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation table: read from a text file, then written into the
// sensor's X-FLASH after clearing it, one 8-word block at a time (commands
// 101 and 102), with the progress drawn in the video bar graph.
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Results of ReadLinDataFromFile.
enum LinRead {
    LIN_LOADED = 0,      // the calibration state holds the table
    LIN_CANCELLED = 1,   // no file chosen
    LIN_UNREADABLE = -1, // the file cannot be opened
    LIN_REFUSED = -2,    // not a table of this sensor's size; the status line says why
};

// Asks for the file and loads the table for the sensor's hardware type into
// the calibration state's linearisation table. A file that is not exactly
// such a table is refused as a whole and the table is left alone.
int ReadLinDataFromFile();
// The clear request; 1 when acknowledged, 0 on time-out.
int ClearXFLASH();
// Writes the block of the table at offset (0, 8 ... 248) of page (2 ... 9)
// and shows the progress; true when the sensor acknowledged it.
bool WriteXFLASH(uint16_t offset, uint16_t page);

// The X-FLASH write button: the whole transfer.
int CC_WriteXFLASH(QWidget* control, int event);
