// SPDX-License-Identifier: GPL-3.0-or-later
// Reconnect after unplug: when the sensor's device vanishes (a USB adapter
// pulled, the line hung up) the link is reported down and the session looks,
// twice a second, for the same device to come back; then it opens the port
// again and repeats the link start-up. A run that was going on ends as a
// time-out at once and is not resumed.
#include "session.h"

#include "platform/serial.h"

#include <QFileInfo>

void Session::checkForDevice() {
    // The operator chose another port, or opened this one again, meanwhile.
    if (lostPort_ != port() || GetInQLen(lostPort_) >= 0) {
        stopAwaitingDevice();
        return;
    }
    // A transfer that saw the port go ends first; the start-up must not run
    // inside its wait.
    if (line.stop_flag == STOP_RUNNING || !QFileInfo::exists(lostEntry_)) return;
    if (openSensorPort(lostPort_, connection.rs232baudrate) < 0) return; // not ready yet
    stopAwaitingDevice();
    configureSensorPort();
    showLinkStatus(QStringLiteral("%1 is back: connecting ...").arg(report.device));
    InitRS232DataExchange();
}

void Session::onPortVanished(int vanished) {
    if (vanished != port()) return;
    // The commands stay as they are (a run that saw the loss enables them as
    // after any time-out): one pressed now ends at its time-out, as on a
    // silent line.
    lostPort_ = vanished;
    lostEntry_ = report.entry;
    reportNotConnected(
        QStringLiteral("%1 was removed; waiting for it to return").arg(report.device));
    if (!lostEntry_.isEmpty()) deviceCheck_.start();
    modeLinkFailed();
}

void Session::stopAwaitingDevice() {
    deviceCheck_.stop();
    lostPort_ = 0;
    lostEntry_.clear();
}
