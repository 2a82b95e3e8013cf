// SPDX-License-Identifier: GPL-3.0-or-later
#include "xflash.h"

#include "calstate.h"
#include "core/lintable.h"
#include "core/protocol.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "platform/readfile.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/sensor.h"

#include <algorithm>

namespace {
constexpr int kPageWords = 256;
constexpr uint16_t kFirstPage = 2;
constexpr uint16_t kLastOffset = 248;
constexpr int kBlockWords = 8;
constexpr int kPageBlocks = kPageWords / kBlockWords;
// A sensor that leaves this many blocks in a row unacknowledged has stopped
// storing them: the rest of the transfer would only add time-outs.
constexpr int kMaxMissedInRow = 3;
const QColor kDoneGrey(0xA0A0A0);
const QColor kProgressGreen(0x00FF00);

LinearisationTable& linearisation() {
    return calibration().linearisation;
}

XFlashTransfer& transfer() {
    return linearisation().transfer;
}

GraphCtrl* barGraph() {
    return forms().main.BARGRAPH;
}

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

// Counts one request of the transfer and its answer.
bool counted(bool acknowledged) {
    ++transfer().requests;
    if (acknowledged) ++transfer().acknowledged;
    return acknowledged;
}

void drawBar(double right, const QColor& colour) {
    GraphCtrl* bar = barGraph();
    bar->DeleteGraphPlot(transfer().bar);
    transfer().bar = bar->PlotRectangle(1.0, 0.0, right, 1.0, colour, colour);
}

void showBlockProgress() {
    if (transfer().storedIndex >= 0) setValue(forms().main.MAXVALUE, transfer().storedIndex);
    drawBar(transfer().barEnd, kProgressGreen);
    sensor().showStatus(sensor().status);
}

RefreshPace& progressRefresh() {
    std::unique_ptr<RefreshPace>& pace = transfer().progressRefresh;
    if (!pace)
        pace = std::make_unique<RefreshPace>(showBlockProgress, 1.0 / kLiveRefreshesPerSecond);
    return *pace;
}

// The last block of the table completes the transfer when the sensor has
// acknowledged every request of it.
void showProgress(bool lastBlockStored, int index) {
    transfer().barEnd = index;
    if (lastBlockStored && transfer().acknowledged == transfer().requests) {
        progressRefresh().flush();
        drawBar(sensor().geometry.ccdsubpixel, kDoneGrey);
        sensor().showStatus(QStringLiteral("X-FLASH Data successfully written!"));
    } else {
        progressRefresh().request();
    }
}

void writeTable(int tableSize) {
    transfer() = XFlashTransfer{};
    transfer().lastPage = uint16_t(kFirstPage + tableSize / kPageWords - 1);
    ClearXFLASH();
    GraphCtrl* bar = barGraph();
    bar->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
    bar->DeleteGraphPlot(-1);
    // A closed port ends the transfer: the console is closing, or the
    // sensor's line is gone and every further block would time out.
    const int blocks = xflashBlockCount(tableSize);
    int missedInRow = 0;
    for (int i = 0; i < blocks && missedInRow < kMaxMissedInRow && !sensor().portClosed(); ++i) {
        const auto page = uint16_t(kFirstPage + i / kPageBlocks);
        const auto offset = uint16_t(i % kPageBlocks * kBlockWords);
        missedInRow = WriteXFLASH(offset, page) ? 0 : missedInRow + 1;
    }
    progressRefresh().flush();
    const int total = 1 + blocks;
    if (transfer().acknowledged < total)
        sensor().showStatus(
            QStringLiteral("X-FLASH write incomplete: %1 of %2 requests not acknowledged!")
                .arg(total - transfer().acknowledged)
                .arg(total));
}
} // namespace

int ReadLinDataFromFile() {
    QString path;
    if (FileSelectPopup(
            programPaths().proj_dir, QStringLiteral("XF-LINEAR.DAT"), QStringLiteral("*.dat"),
            QStringLiteral("ORVAN-PX-Series-Linearisation-File"), VAL_LOAD_BUTTON, &path) == 0)
        return LIN_CANCELLED;
    linearisation().fileName = path;
    const int tableSize = linTableSize(sensor().geometry.hwtype);
    QByteArray text;
    const int loaded = readRegularFile(path, kLinFileMaxBytes, text);
    if (loaded < 0 && loaded != ReadErrTooLarge) {
        sensor().showStatus(QStringLiteral("Linearisation file cannot be read!"));
        return LIN_UNREADABLE;
    }
    const LinFileRead read = loaded == ReadErrTooLarge ? LinFileRead{LinFileError::TooLarge, 0, {}}
                                                       : parseLinFile(text, tableSize);
    if (read.error != LinFileError::None) {
        sensor().showStatus(refusalText(read, tableSize));
        return LIN_REFUSED;
    }
    const std::vector<uint16_t> words = linFlashWords(read.table);
    std::copy(words.begin(), words.end(), linearisation().table.begin());
    return LIN_LOADED;
}

int ClearXFLASH() {
    FrameWords filler;
    filler.fill(kEchoMark);
    Session& session = sensor();
    const int kind = session.exchange({CmdClearXFlash, 0, &filler}, {}, [&session](int) {
        session.showStatus(QStringLiteral("clearing X-FLASH..."));
    });
    const bool cleared = counted(kind == RX_ANSWER);
    sensor().showStatus(cleared ? QStringLiteral("X-FLASH-cleared!") : sensor().status);
    return cleared ? 1 : 0;
}

bool WriteXFLASH(uint16_t offset, uint16_t page) {
    const int index = (page - kFirstPage) * kPageWords + offset;
    const XFlashBlock block = xflashBlock(linearisation().table, index / kBlockWords);
    // Page, the 8 table words, and the clear request's filler.
    FrameWords words;
    words.fill(kEchoMark);
    words[0] = block.page;
    std::copy(block.words.begin(), block.words.end(), words.begin() + 1);
    const bool answered =
        sensor().exchange({CmdWriteXFlash, block.offset, &words}, {}) == RX_ANSWER;
    // The answer's data words 0 and 1 name the block the sensor stored; an
    // answer for another block does not acknowledge this one, and reads as
    // no answer at all.
    const bool stored =
        counted(answered && sensor().pp[0] == block.offset && sensor().pp[1] == block.page);
    if (stored) {
        transfer().storedIndex = index;
        sensor().status = QStringLiteral("X-FLASH-write OK: PAGE%1 ...").arg(block.page);
    } else if (answered) {
        sensor().status = QStringLiteral("Timeout-RS-232...");
    }
    showProgress(stored && page == transfer().lastPage && offset == kLastOffset, index);
    return stored;
}

// Only from idle (the button is dimmed while another activity holds the
// line); the transfer holds it from the dialog on.
int CC_WriteXFLASH(QWidget*, int event) {
    if (event != EVENT_COMMIT || !sensor().begin(Activity::XFlash)) return 0;
    if (ReadLinDataFromFile() == LIN_LOADED) writeTable(linTableSize(sensor().geometry.hwtype));
    // One transfer at a time: the button stays dimmed until it is shown again.
    forms().calib.WriteXFLASH->setVisible(false);
    forms().calib.SLOPE->setEnabled(false);
    sensor().end(Activity::XFlash);
    return 0;
}
