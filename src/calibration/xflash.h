// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation table: chosen in a file dialog, read and checked, then
// written into the sensor's X-FLASH by the session (link/xflashwrite.h), with
// the progress drawn in the video bar graph.
#pragma once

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

// The X-FLASH write button: the whole transfer.
int CC_WriteXFLASH(QWidget* control, int event);
