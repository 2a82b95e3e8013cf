// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensorcommands.h"

#include "session.h"

#include "core/protocol.h"
#include "platform/events.h"
#include "platform/serial.h"

namespace {
// Pause between the reads of the two sets after a teach, seconds.
constexpr double kBetweenReads = 0.1;
// Pause before the stored threshold curve is read back, seconds.
constexpr double kBeforeReadBack = 0.1;

CommandResult answeredOrNot(bool answered) {
    return answered ? CommandResult::Accepted : CommandResult::NoAnswer;
}
} // namespace

CommandResult teachSetpoint(Session& session) {
    if (session.admit(SensorRequest::Teach) == CommandResult::Busy) return CommandResult::Busy;
    const RunHold hold(session); // a measurement run asks again afterwards
    const ActivityScope teaching(session, Activity::Teach);
    FlushInQ(session.port());
    FlushOutQ(session.port());
    session.CopyVarsToPP(0);
    const int kind = session.exchange({CmdTeach}, Expected::quietly(RX_ANSWER), [&session](int) {
        ProcessSystemEvents();
        session.showStatus(QStringLiteral("New setpoint value teached!"));
    });
    if (kind != RX_ANSWER) {
        session.showStatus(QStringLiteral("Timeout RS232-Line!"));
        session.requestStop();
        return CommandResult::NoAnswer;
    }
    const bool first = session.PushGET(RAM, 0) == 1;
    session.clock().pause(kBetweenReads);
    const bool second = session.PushGET(RAM, 1) == 1;
    return answeredOrNot(first && second);
}

CommandResult sendThresholdSave(Session& session, uint16_t percentage, uint16_t target) {
    std::array<uint16_t, 16> words{};
    words[0] = target;
    const Expected answer = Expected::quietly(RX_ANSWER);
    const int kind =
        session.exchange({CmdSaveThreshold, percentage, &words}, answer, [&session](int) {
            session.showStatus(QStringLiteral("Reset Max/Min values..."));
        });
    const bool answered = kind == RX_ANSWER;
    // The same text for both targets.
    session.showStatus(answered ? QStringLiteral("Auto video-threshold saved in EEPROM!")
                                : QStringLiteral("Timeout-RS-232..."));
    return answeredOrNot(answered);
}

CommandResult saveVideoThreshold(Session& session, uint16_t percentage, uint16_t target) {
    // The read-back takes the line from the receive callback: nothing else
    // may run, and the save is admitted from idle only.
    if (session.admit(SensorRequest::ThresholdSave) == CommandResult::Busy)
        return CommandResult::Busy;
    const ActivityScope saving(session, Activity::ThresholdSave);
    session.parameter.para1[VideoThdAuto] = percentage;
    session.thresholdSource = target; // the curve read back comes from there
    const CommandResult result = sendThresholdSave(session, percentage, target);
    ProcessSystemEvents();
    session.clock().pause(kBeforeReadBack);
    session.readStoredThreshold();
    return result;
}

CommandResult resetAnalogExtremes(Session& session) {
    if (session.admit(SensorRequest::Reset) == CommandResult::Busy) return CommandResult::Busy;
    const RunHold hold(session); // a measurement run asks again afterwards
    const int kind = session.exchange({CmdResetAnalog}, {}, [&session](int) {
        ProcessSystemEvents();
        session.showStatus(QStringLiteral("Reset Max/Min values..."));
    });
    if (kind == RX_ANSWER)
        session.status = QStringLiteral("Reset of analog-output Max/Min OK!");
    else
        session.requestStop();
    session.showStatus(session.status);
    return answeredOrNot(kind == RX_ANSWER);
}
