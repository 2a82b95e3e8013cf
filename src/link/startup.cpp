// SPDX-License-Identifier: GPL-3.0-or-later
// The link start-up: dummy frame, echo check, identity text, hardware
// description, firmware check, both parameter sets and the stored threshold
// curve.
#include "session.h"

#include "platform/serial.h"

#include <algorithm>

namespace {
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
} // namespace

// Accepts the ORVAN-QM series only (case-sensitive, 8 characters); a sibling
// series is told which program it needs.
bool Session::acceptIdentity() {
    const QString series = identity.left(8);
    if (series == QLatin1String("ORVAN-QM")) {
        emit commandsEnabled(true);
        return true;
    }
    emit commandsEnabled(false);
    for (const SiblingSeries& sibling : kSiblings)
        if (series == QLatin1String(sibling.prefix))
            emit attention(kAttention, QString::fromLatin1(sibling.advice));
    return false;
}

// Both parameter sets from the sensor's RAM, then the stored threshold curve
// as the starting point of the automatic one.
void Session::fetchSensorState() {
    accepted = true;
    clock().pause(timeouts.stepPause);
    PushGET(RAM, 0);
    clock().pause(timeouts.stepPause);
    PushGET(RAM, 1);
    status = identity.left(kStatusMax);
    readStoredThreshold();
    video.thdArrayDYN = video.thdArrayEE;
}

// Identity, hardware description and firmware check; the result of the
// hardware read once the identity was accepted, else 1.
int Session::identifySensor() {
    clock().pause(timeouts.stepPause);
    if (GetVERSIONInfo() < kVersionSize) {
        status = QStringLiteral("Error reading firmware-info!");
        reportNotConnected(QStringLiteral("%1: %2").arg(report.device, status));
        return 1;
    }
    if (!acceptIdentity()) {
        reportRefused(identity.simplified());
        return 1;
    }
    clock().pause(timeouts.stepPause);
    const int r = GetHARDWAREInfo();
    if (r == 0) {
        status = QStringLiteral("Error reading HARDWARE-info!");
        reportNotConnected(QStringLiteral("%1: %2").arg(report.device, status));
    } else if (geometry.softversion < kMinFirmware) {
        reportRefused(QStringLiteral("%1, firmware %2 is older than %3")
                          .arg(sensorModelName(), firmwareText(geometry.softversion),
                               firmwareText(kMinFirmware)));
        emit attention(kAttention, QStringLiteral("Incompatible hardware detected!\nPlease use "
                                                  "ORVAN-VA-Zaror software version 3.0x !"));
        status = QStringLiteral("Please use ORVAN-VA-Zaror Version 3.0x !");
        emit commandsEnabled(false);
    } else {
        fetchSensorState();
        reportConnected(comBaudRate(port()));
    }
    return r;
}

int Session::WriteDummyFrame() {
    pp.fill(0);
    line.writeBuffer.fill(0);
    const int written = writeFrame(CmdDummy, 0, pp);
    showStatus(written == kFrameSize ? QStringLiteral("Writing RS-232 dummy frame ok!")
                                     : QStringLiteral("Error transmit dummy frame!"));
    // A transfer the Stop that sent it ended takes its end now.
    ProcessSystemEvents();
    return written == kFrameSize ? 1 : 0;
}

int Session::CheckComLine() {
    CopyVarsToPP(0);
    int result = ECHO_WRONG;
    const int kind = exchange({CmdEcho}, {RX_NONE});
    if (kind == 0) {
        result = ECHO_TIMEOUT;
    } else if (kind == RX_ANSWER) {
        // Sensors put the echo mark into the sync word or into the type word.
        const bool echoed = wordAt(line.readBuffer.data(), 0) == kEchoMark ||
                            wordAt(line.readBuffer.data(), 2) == kEchoMark;
        status = echoed ? QStringLiteral("Echo Check - Line Ok!")
                        : QStringLiteral("read error - not sync byte 0xAA!");
        result = echoed ? ECHO_OK : ECHO_WRONG;
    }
    showLinkStatus(status);
    return result;
}

int Session::GetVERSIONInfo() {
    const Expected textReply = Expected::rawReply(kVersionSize);
    const int n = exchange({CmdIdentity}, textReply, [this](int) {
        showLinkStatus(QStringLiteral("Waiting for firmware info ..."));
    });
    const int got = std::max(0, ComRd(port(), reinterpret_cast<char*>(line.readBuffer.data()),
                                      std::min(n, kBufferSize)));
    identity = identityText(line.readBuffer.data(), got);
    status = identity;
    installReceiveCallback();
    FlushInQ(port());
    FlushOutQ(port());
    line.rx_flag = RX_NONE;
    return n;
}

int Session::InitRS232DataExchange() {
    const ActivityScope startingUp(*this, Activity::StartUp);
    accepted = false;
    noteLinkDevice(port());
    WriteDummyFrame();
    clock().pause(timeouts.stepPause);
    int r = CheckComLine();
    if (r == ECHO_OK) {
        r = identifySensor();
    } else {
        reportNotConnected(QStringLiteral("%1: %2").arg(report.device, status));
        emit sensorNotFound(port(), connection.rs232baudrate, r);
    }
    showLinkStatus(status);
    return r;
}
