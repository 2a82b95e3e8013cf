// SPDX-License-Identifier: GPL-3.0-or-later
#include "xflash.h"

#include "calstate.h"
#include "core/lintable.h"
#include "link/xflashwrite.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/sensor.h"

#include <algorithm>

namespace {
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

void drawBar(double right, const QColor& colour) {
    GraphCtrl* bar = barGraph();
    bar->DeleteGraphPlot(transfer().bar);
    transfer().bar = bar->PlotRectangle(1.0, 0.0, right, 1.0, colour, colour);
}

void showBlockProgress() {
    const XFlashProgress& progress = transfer().progress;
    if (progress.storedIndex >= 0) setValue(forms().main.MAXVALUE, progress.storedIndex);
    drawBar(progress.barEnd, kProgressGreen);
    sensor().showStatus(sensor().status);
}

RefreshPace& progressRefresh() {
    std::unique_ptr<RefreshPace>& pace = transfer().progressRefresh;
    if (!pace)
        pace = std::make_unique<RefreshPace>(showBlockProgress, 1.0 / kLiveRefreshesPerSecond);
    return *pace;
}

// The bar grows over an axis of virtual pixels from the clear on; a block's
// progress is drawn at most ten times a second, the last at once, and a
// table written whole turns the bar grey.
void showProgress(const XFlashProgress& progress) {
    transfer().progress = progress;
    switch (progress.step) {
    case XFlashProgress::Step::Cleared:
        barGraph()->SetAxisScalingMode(VAL_XAXIS, VAL_MANUAL, 1, sensor().geometry.ccdvirtpixel);
        barGraph()->DeleteGraphPlot(-1);
        break;
    case XFlashProgress::Step::Block:
        progressRefresh().request();
        break;
    case XFlashProgress::Step::Finished:
        progressRefresh().flush();
        if (progress.complete()) drawBar(sensor().geometry.ccdsubpixel, kDoneGrey);
        break;
    }
}

void writeTable(int tableSize) {
    transfer() = XFlashTransfer{};
    const std::span<const uint16_t> table(linearisation().table.data(), size_t(tableSize));
    writeLinTableHeld(sensor(), table, showProgress); // the click began the activity
}
} // namespace

int ReadLinDataFromFile() {
    QString path;
    if (FileSelectPopup(
            programPaths().proj_dir, QStringLiteral("XF-LINEAR.DAT"), QStringLiteral("*.dat"),
            QStringLiteral("ORVAN-PX-Series-Linearisation-File"), VAL_LOAD_BUTTON, &path) == 0)
        return LIN_CANCELLED;
    linearisation().fileName = path;
    const LinTableLoad load = loadLinTable(path, linTableSize(sensor().geometry.hwtype));
    if (load.status != LinTableStatus::Loaded) {
        sensor().showStatus(load.message);
        return load.status == LinTableStatus::Unreadable ? LIN_UNREADABLE : LIN_REFUSED;
    }
    std::copy(load.words.begin(), load.words.end(), linearisation().table.begin());
    return LIN_LOADED;
}

// Only from idle (the button is dimmed while another activity holds the
// line); the transfer holds it from the dialog on.
int CC_WriteXFLASH(QWidget*, int event) {
    Session& session = sensor();
    if (event != EVENT_COMMIT || session.admit(SensorRequest::XFlashWrite) == CommandResult::Busy)
        return 0;
    session.begin(Activity::XFlash);
    if (ReadLinDataFromFile() == LIN_LOADED) writeTable(linTableSize(session.geometry.hwtype));
    // One transfer at a time: the button stays dimmed until it is shown again.
    forms().calib.WriteXFLASH->setVisible(false);
    forms().calib.SLOPE->setEnabled(false);
    session.end(Activity::XFlash);
    return 0;
}
