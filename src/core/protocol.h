// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of the sensor link, spelled once: command codes, the kinds
// of received frame, the marks the sensor uses, the transfer targets and the
// values of the stop signal shared by every long loop.
#pragma once

#include <cstdint>

// Command codes of the requests the console sends.
enum Command : uint16_t {
    CmdDummy = 0,
    CmdWriteRam = 1,
    CmdReadRam = 2,
    CmdWriteEeprom = 3,
    CmdReadEeprom = 4,
    CmdEcho = 5,
    CmdTeach = 6,
    CmdIdentity = 7,
    CmdMeasure = 8,
    CmdBlock = 9,
    CmdHardware = 10,
    CmdResetAnalog = 11,
    CmdDiameterCal = 12,
    CmdSaveThreshold = 13,
    CmdDistanceCal = 14,
    CmdRecorder = 18,
    CmdClearXFlash = 101,
    CmdWriteXFlash = 102,
    CmdBaudRate = 190,
};

// Type word of the recorder frames the sensor sends by itself on an external
// trigger; handled like an answer to CmdRecorder.
inline constexpr uint16_t kTriggeredRecorderType = 19;

inline constexpr int kFrameSize = 36;
// The sync word that opens every request, and the sensor's frames.
inline constexpr uint16_t kSyncWord = 0x0055;
// The mark of a good echo, and the filler of the X-FLASH requests.
inline constexpr uint16_t kEchoMark = 0x00AA;

// Kinds of received frame, as held in rx_flag.
enum RxKind { RX_NONE = 0, RX_ANSWER = 1, RX_MEASUREMENT = 8, RX_RECORDER = 18 };

// Transfer targets of Send and Get.
enum Target { RAM = 1, EEPROM = 2, DATFILE = 3 };

// Values of stop_flag.
enum StopFlag {
    STOP_RUNNING = 0,     // a loop runs
    STOP_STOPPED = 1,     // stopped by the operator, or no loop runs
    STOP_TIMEOUT = -1,    // a transfer timed out
    STOP_COMPLETE = 2,    // the recorder took all its samples
    STOP_REC_TIMEOUT = 3, // the recorder's link timed out
};

// Results of the echo check.
enum EchoResult { ECHO_TIMEOUT = -1, ECHO_WRONG = 0, ECHO_OK = 1 };
