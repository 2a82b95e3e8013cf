// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing one parameter set (0 = para0, 1 = para1) in the
// sensor's RAM or EEPROM; one request and one answer frame each.
#include "session.h"

// Reads one set from the sensor; true when its answer frame arrived.
bool Session::readSet(uint16_t target, uint16_t set) {
    CopyVarsToPP(set);
    // Queues emptied before the request, as for every exchange.
    const uint16_t command = target == EEPROM ? CmdReadEeprom : CmdReadRam;
    const Expected ownAnswer = Expected::answerToOwnCommand();
    if (exchange({command, set}, ownAnswer, [this](int written) {
            if (written == kFrameSize)
                showStatus(QStringLiteral("Waiting for parameter-frame ..."));
        }) != RX_ANSWER)
        return false;
    CopyPPtoVars(set);
    status = QStringLiteral("Parameter-frame received! - Line Ok!");
    return true;
}

int Session::PushGET(uint16_t target, uint16_t set) {
    const bool fromFile = target == DATFILE;
    const bool received = !fromFile && readSet(target, set);
    // In AUTO threshold mode the stored curve belongs to the parameters just read.
    if (set == 1 && received && parameter.para0[VideoThdMode] == 1) {
        readStoredThreshold();
        video.thdArrayDYN = video.thdArrayEE;
        emit storedThresholdReloaded();
    }
    // The front ends show both sets once the second has arrived; a parameter
    // file has already been read into the block.
    if (fromFile || (set == 1 && received)) emit parametersReceived();
    showStatus(status);
    return fromFile || received ? 1 : 0;
}

int Session::PushSEND(uint16_t target, uint16_t set) {
    parameter.sync = kSyncWord;
    CopyVarsToPP(set);
    // The output queue is left alone.
    const Request write{target == EEPROM ? CmdWriteEeprom : CmdWriteRam, set, nullptr,
                        Flush::InputOnly};
    const bool answered =
        exchange(write, {}, [this, set](int written) {
            if (written == kFrameSize)
                showStatus(set == 0 ? QStringLiteral("Transmit para0 - Line Ok!")
                                    : QStringLiteral("Transmit para1 - Line Ok!"));
        }) == RX_ANSWER;
    if (answered) status = QStringLiteral("Transmission successful - Line Ok!");
    showStatus(status);
    if (answered && set == 1) emit parametersSent();
    return answered ? 1 : 0;
}

namespace {
// Accepted when both sets were answered.
CommandResult pairResult(int first, int second) {
    return first && second ? CommandResult::Accepted : CommandResult::NoAnswer;
}
} // namespace

CommandResult Session::getBothSets(uint16_t target) {
    if (admit(SensorRequest::Get) == CommandResult::Busy) return CommandResult::Busy;
    if (activity_ == Activity::Run) {
        // The run ends first, as the Get's left click ends it; a parameter
        // file needs no quiet line.
        if (target == DATFILE)
            requestStop();
        else
            quietLineBeforeGet();
    }
    const int first = PushGET(target, 0);
    clock().pause(kSetPause);
    const int second = PushGET(target, 1);
    clock().pause(kSetPause);
    return pairResult(first, second);
}

CommandResult Session::sendBothSets(uint16_t target) {
    if (admit(SensorRequest::Send) == CommandResult::Busy) return CommandResult::Busy;
    // A measurement run waits, and asks again after these exchanges.
    const RunHold hold(*this);
    const int first = PushSEND(target, 0);
    clock().pause(kSetPause);
    const int second = PushSEND(target, 1);
    return pairResult(first, second);
}

CommandResult Session::quietLineBeforeGet() {
    if (admit(SensorRequest::Get) == CommandResult::Busy) return CommandResult::Busy;
    requestStop(); // a running transfer ends first
    WriteDummyFrame();
    clock().pause(kBeforeGet);
    return CommandResult::Accepted;
}
