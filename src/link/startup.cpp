// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "conndialog.h"
#include "connection.h"
#include "connhint.h"
#include "frames.h"
#include "hardware.h"
#include "hooks.h"
#include "link/sensorstate.h"
#include "link/words.h"
#include "linkreport.h"
#include "paramxfer.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/panels.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "status.h"
#include "ui/ids.h"

#include <QWidget>

#include <algorithm>

QString szVersion;

void resetIdentity() {
    szVersion.clear();
}

namespace {
constexpr double kStepPause = 0.05; // the sensor needs a moment between the start-up steps
const QString kAttention = QStringLiteral("Attention !!!");

// Identity prefixes of the sibling series, each with the program to use instead.
struct SiblingSeries {
    const char* prefix;
    const char* advice;
};
constexpr SiblingSeries kSiblings[] = {
    {"ORVAN-PX", "Incompatible hardware detected!\nPlease use ORVAN-PX-Videz software version!"},
    {"ORVAN-WZ", "Incompatible hardware detected!\nPlease use ORVAN-WZ-Videz software version!"},
};

// The text of a raw reply up to its first zero byte, at most 72 characters.
QString identityText(const uint8_t* bytes, int count) {
    const int n = std::min(count, kVersionSize);
    const auto end = std::find(bytes, bytes + n, uint8_t{0});
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes), int(end - bytes));
}

// Accepts the ORVAN-QM series only (case-sensitive, 8 characters); a sibling
// series is told which program it needs.
bool acceptIdentity() {
    const QString series = szVersion.left(8);
    if (series == QLatin1String("ORVAN-QM")) {
        DimmButtons(0);
        return true;
    }
    DimmButtons(1);
    for (const SiblingSeries& sibling : kSiblings)
        if (series == QLatin1String(sibling.prefix))
            MessagePopup(kAttention, QString::fromLatin1(sibling.advice));
    return false;
}

// Both parameter sets from the sensor's RAM, then the stored threshold curve
// as the starting point of the automatic one.
void fetchSensorState() {
    lnk.accepted = true;
    pause(kStepPause);
    PushGET(RAM, 0);
    pause(kStepPause);
    PushGET(RAM, 1);
    szStatus = szVersion.left(kStatusMax);
    callHook(linkHooks.readStoredThreshold);
    video.thdArrayDYN = video.thdArrayEE;
}

// Identity, hardware description and firmware check; the result of the
// hardware read once the identity was accepted, else 1.
int identifySensor() {
    pause(kStepPause);
    if (GetVERSIONInfo() < kVersionSize) {
        szStatus = QStringLiteral("Error reading firmware-info!");
        reportNotConnected(QStringLiteral("%1: %2").arg(linkReport.device, szStatus));
        return 1;
    }
    if (!acceptIdentity()) {
        reportRefused(szVersion.simplified());
        return 1;
    }
    pause(kStepPause);
    const int r = GetHARDWAREInfo();
    if (r == 0) {
        szStatus = QStringLiteral("Error reading HARDWARE-info!");
        reportNotConnected(QStringLiteral("%1: %2").arg(linkReport.device, szStatus));
    } else if (geo.softversion < kMinFirmware) {
        reportRefused(
            QStringLiteral("%1, firmware %2 is older than %3")
                .arg(sensorModelName(), firmwareText(geo.softversion), firmwareText(kMinFirmware)));
        MessagePopup(kAttention, QStringLiteral("Incompatible hardware detected!\nPlease use "
                                                "ORVAN-VA-Zaror software version 3.0x !"));
        szStatus = QStringLiteral("Please use ORVAN-VA-Zaror Version 3.0x !");
        DimmButtons(1);
    } else {
        fetchSensorState();
        reportConnected(comBaudRate(conn.rs232port));
    }
    return r;
}

// No sensor answered: offer the connection panel with what it shows now as
// the values to fall back to.
void offerConnectionPanel() {
    SetCtrlVal(pPA, PA::TOGGBTNConnect, 1);
    SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, true);
    takePanelFallbacks(false);
    refreshPortDevices();
    pConn->show();
    pConn->raise();
    DimmButtons(1);
}
} // namespace

int WriteDummyFrame(int port) {
    pp.fill(0);
    lnk.szWriteBuf.fill(0);
    const int written = writeFrame(port, CmdDummy, 0, pp);
    ProcessSystemEvents();
    showStatus(written == kFrameSize ? QStringLiteral("Writing RS-232 dummy frame ok!")
                                     : QStringLiteral("Error transmit dummy frame!"));
    return written == kFrameSize ? 1 : 0;
}

int CheckComLine(int port) {
    CopyVarsToPP(0);
    writeRequest(port, CmdEcho, 0);
    int result = ECHO_WRONG;
    const int kind = waitReply(RX_NONE, Timer());
    if (kind == 0) {
        result = ECHO_TIMEOUT;
    } else if (kind == RX_ANSWER) {
        // Sensors put the echo mark into the sync word or into the type word.
        const bool echoed = wordAt(lnk.szReadBuf.data(), 0) == kEchoMark ||
                            wordAt(lnk.szReadBuf.data(), 2) == kEchoMark;
        szStatus = echoed ? QStringLiteral("Echo Check - Line Ok!")
                          : QStringLiteral("read error - not sync byte 0xAA!");
        result = echoed ? ECHO_OK : ECHO_WRONG;
    }
    showLinkStatus(szStatus);
    return result;
}

int GetVERSIONInfo() {
    const int port = conn.rs232port;
    removeReceiveCallback(port);
    writeRequest(port, CmdIdentity, 0);
    showLinkStatus(QStringLiteral("Waiting for firmware info ..."));
    const int n = waitRawBytes(port, kVersionSize, Timer());
    const int got = std::max(
        0, ComRd(port, reinterpret_cast<char*>(lnk.szReadBuf.data()), std::min(n, kBufferSize)));
    szVersion = identityText(lnk.szReadBuf.data(), got);
    szStatus = szVersion;
    installReceiveCallback(port);
    FlushInQ(port);
    FlushOutQ(port);
    lnk.rx_flag = RX_NONE;
    return n;
}

int InitRS232DataExchange(int port) {
    lnk.accepted = false;
    noteLinkDevice(port);
    WriteDummyFrame(port);
    pause(kStepPause);
    int r = CheckComLine(port);
    if (r == ECHO_OK) {
        r = identifySensor();
    } else {
        reportNotConnected(QStringLiteral("%1: %2").arg(linkReport.device, szStatus));
        showPortHint(port, conn.rs232baudrate, 0, r);
        offerConnectionPanel();
    }
    showLinkStatus(szStatus);
    return r;
}
