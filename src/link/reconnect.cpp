// SPDX-License-Identifier: GPL-3.0-or-later
#include "reconnect.h"

#include "connection.h"
#include "frames.h"
#include "linkreport.h"
#include "port.h"
#include "startup.h"
#include "status.h"

#include "platform/serial.h"

#include <QFileInfo>
#include <QTimer>

namespace {
QTimer* deviceCheck() {
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setInterval(kDeviceCheckMs);
        return t;
    }();
    return timer;
}

int lostPort = 0;
QString lostEntry;

// The operator chose another port, or opened this one again, meanwhile.
bool watchObsolete() {
    return lostPort != conn.rs232port || GetInQLen(lostPort) >= 0;
}

void checkForDevice() {
    if (watchObsolete()) {
        resetReconnect();
        return;
    }
    // A run that saw the port go ends by itself first; the start-up must not
    // run inside its wait.
    if (lnk.stop_flag == STOP_RUNNING || !QFileInfo::exists(lostEntry)) return;
    if (openSensorPort(lostPort, conn.rs232baudrate) < 0) return; // not ready yet: next check
    const int port = lostPort;
    resetReconnect();
    configureSensorPort(port);
    showLinkStatus(QStringLiteral("%1 is back: connecting ...").arg(linkReport.device));
    InitRS232DataExchange(port);
}

void onPortVanished(int port) {
    if (port != conn.rs232port) return;
    // The commands stay as they are (a run that saw the loss enables them as
    // after any time-out): one pressed now ends at its time-out, as on a
    // silent line.
    lostPort = port;
    lostEntry = linkReport.entry;
    reportNotConnected(
        QStringLiteral("%1 was removed; waiting for it to return").arg(linkReport.device));
    if (!lostEntry.isEmpty()) deviceCheck()->start();
}
} // namespace

void watchForUnplug() {
    static const bool connected =
        bool(QObject::connect(deviceCheck(), &QTimer::timeout, deviceCheck(), checkForDevice));
    Q_UNUSED(connected);
    setPortVanishedHandler(onPortVanished);
}

bool awaitingDevice() {
    return deviceCheck()->isActive();
}

void resetReconnect() {
    deviceCheck()->stop();
    lostPort = 0;
    lostEntry.clear();
}
