// SPDX-License-Identifier: GPL-3.0-or-later
#include "xflashwrite.h"

#include "session.h"

#include "core/lintable.h"
#include "core/protocol.h"
#include "platform/readfile.h"

#include <algorithm>

namespace {
constexpr int kBlockWords = 8;
// A sensor that leaves this many blocks in a row unacknowledged has stopped
// storing them: the rest of the transfer would only add time-outs.
constexpr int kMaxMissedInRow = 3;

QString refusalText(const LinFileRead& read, int tableSize) {
    const QString prefix = QStringLiteral("Linearisation file refused: ");
    switch (read.error) {
    case LinFileError::TooLarge:
        return prefix + QStringLiteral("larger than %1 KB!").arg(kLinFileMaxBytes / 1024);
    case LinFileError::NotANumber:
        return prefix + QStringLiteral("line %1 holds no whole number!").arg(read.line);
    case LinFileError::OutOfRange:
        return prefix + QStringLiteral("line %1 is out of -32768 ... 32767!").arg(read.line);
    case LinFileError::TooFew:
        return prefix + QStringLiteral("fewer than %1 values!").arg(tableSize);
    case LinFileError::TooMany:
        return prefix + QStringLiteral("more than %1 values!").arg(tableSize);
    case LinFileError::None:
        break;
    }
    return {};
}

// One transfer: its requests, their count and the front end's progress.
class XFlashWriter {
  public:
    XFlashWriter(Session& session, std::span<const uint16_t> table,
                 const XFlashProgressFn& progress)
        : session_(session), table_(table), progress_(progress) {
        state_.total = 1 + xflashBlockCount(int(table.size()));
    }

    void clear() {
        FrameWords filler;
        filler.fill(kEchoMark);
        const int kind = session_.exchange({CmdClearXFlash, 0, &filler}, {}, [this](int) {
            session_.showStatus(QStringLiteral("clearing X-FLASH..."));
        });
        const bool cleared = counted(kind == RX_ANSWER);
        session_.showStatus(cleared ? QStringLiteral("X-FLASH-cleared!") : session_.status);
        report(XFlashProgress::Step::Cleared);
    }

    // Writes every block, one at a time, until the table is written, three
    // blocks in a row went unacknowledged or the port is closed (the console
    // is closing, or the sensor's line is gone: every further block would
    // time out).
    void writeBlocks() {
        const int blocks = state_.total - 1;
        int missedInRow = 0;
        for (int i = 0; i < blocks && missedInRow < kMaxMissedInRow && !session_.portClosed(); ++i)
            missedInRow = writeBlock(i) ? 0 : missedInRow + 1;
    }

    CommandResult finish() {
        report(XFlashProgress::Step::Finished);
        const int missed = state_.total - state_.acknowledged;
        if (missed == 0) {
            session_.showStatus(QStringLiteral("X-FLASH Data successfully written!"));
            return CommandResult::Accepted;
        }
        session_.showStatus(
            QStringLiteral("X-FLASH write incomplete: %1 of %2 requests not acknowledged!")
                .arg(missed)
                .arg(state_.total));
        return state_.acknowledged == 0 ? CommandResult::NoAnswer : CommandResult::NotTaken;
    }

  private:
    // Block i: its page, the 8 table words, and the clear request's filler.
    bool writeBlock(int i) {
        const XFlashBlock block = xflashBlock(table_, i);
        FrameWords words;
        words.fill(kEchoMark);
        words[0] = block.page;
        std::copy(block.words.begin(), block.words.end(), words.begin() + 1);
        const bool answered =
            session_.exchange({CmdWriteXFlash, block.offset, &words}, {}) == RX_ANSWER;
        // The answer's data words 0 and 1 name the block the sensor stored;
        // an answer for another block does not acknowledge this one, and
        // reads as no answer at all.
        const bool stored =
            counted(answered && session_.pp[0] == block.offset && session_.pp[1] == block.page);
        const int index = i * kBlockWords;
        if (stored) {
            state_.storedIndex = index;
            session_.status = QStringLiteral("X-FLASH-write OK: PAGE%1 ...").arg(block.page);
        } else if (answered) {
            session_.status = QStringLiteral("Timeout-RS-232...");
        }
        state_.barEnd = index;
        report(XFlashProgress::Step::Block);
        return stored;
    }

    // Counts one request of the transfer and its answer.
    bool counted(bool acknowledged) {
        ++state_.requests;
        if (acknowledged) ++state_.acknowledged;
        return acknowledged;
    }

    void report(XFlashProgress::Step step) {
        state_.step = step;
        if (progress_) progress_(state_);
    }

    Session& session_;
    std::span<const uint16_t> table_;
    const XFlashProgressFn& progress_;
    XFlashProgress state_;
};
} // namespace

LinTableLoad loadLinTable(const QString& path, int tableSize) {
    QByteArray text;
    const int loaded = readRegularFile(path, kLinFileMaxBytes, text);
    if (loaded < 0 && loaded != ReadErrTooLarge)
        return {
            LinTableStatus::Unreadable, QStringLiteral("Linearisation file cannot be read!"), {}};
    const LinFileRead read = loaded == ReadErrTooLarge ? LinFileRead{LinFileError::TooLarge, 0, {}}
                                                       : parseLinFile(text, tableSize);
    if (read.error != LinFileError::None)
        return {LinTableStatus::Refused, refusalText(read, tableSize), {}};
    return {LinTableStatus::Loaded, {}, linFlashWords(read.table)};
}

CommandResult writeLinTableHeld(Session& session, std::span<const uint16_t> table,
                                const XFlashProgressFn& progress) {
    if (session.activity() != Activity::XFlash) return CommandResult::Busy;
    XFlashWriter writer(session, table, progress);
    writer.clear();
    writer.writeBlocks();
    return writer.finish();
}

CommandResult writeLinTable(Session& session, std::span<const uint16_t> table,
                            const XFlashProgressFn& progress) {
    if (session.admit(SensorRequest::XFlashWrite) == CommandResult::Busy)
        return CommandResult::Busy;
    const ActivityScope writing(session, Activity::XFlash);
    return writeLinTableHeld(session, table, progress);
}

CommandResult writeLinTableFile(Session& session, const QString& path,
                                const XFlashProgressFn& progress) {
    // Refused, the file is not read either.
    if (session.admit(SensorRequest::XFlashWrite) == CommandResult::Busy)
        return CommandResult::Busy;
    const LinTableLoad load = loadLinTable(path, linTableSize(session.geometry.hwtype));
    if (load.status != LinTableStatus::Loaded) {
        session.showStatus(load.message);
        return CommandResult::FileError;
    }
    return writeLinTable(session, load.words, progress);
}
