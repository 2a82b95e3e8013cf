// SPDX-License-Identifier: GPL-3.0-or-later
#include "connect.h"

#include "link/session.h"
#include "platform/serial.h"
#include "platform/serialaccess.h"

namespace {
// The console's series; any other answers with its own identity.
const QLatin1String kSeries("ORVAN-QM");

// The port could not be opened: no device, no permission, no serial device.
ExitCode portFailure(const Session& session, int port, int code, const Output& out) {
    const QString device = session.report.device;
    if (code == -7) {
        const SerialDeviceAccess access = serialDeviceAccess(device);
        if (!access.mayOpen) {
            const QString hint = serialAccessHint({access}, currentLoginName());
            return out.fail(
                ExitNoPermission,
                QStringLiteral("no permission to open %1%2")
                    .arg(device, hint.isEmpty() ? QString() : QStringLiteral(": ") + hint));
        }
    }
    const QString refusal = portRefusal(port);
    return out.fail(ExitNoPort, QStringLiteral("%1: %2").arg(
                                    device, refusal.isEmpty() ? portOpenText(code) : refusal));
}

// The start-up did not accept the sensor: silence, another series, old firmware.
ExitCode startUpFailure(const Session& session, const Output& out) {
    if (session.report.condition != LinkCondition::Refused)
        return out.fail(ExitNoAnswer, session.report.text);
    const bool ownSeries = session.identity.startsWith(kSeries);
    return out.fail(ownSeries ? ExitOldFirmware : ExitOtherSeries, session.report.text);
}
} // namespace

ExitCode connectSensor(Session& session, const CliOptions& options, const Output& out) {
    session.connection.device = options.device;
    QObject::connect(&session, &Session::attention, &session,
                     [&out](const QString&, const QString& text) { out.note(text); });
    const int opened = session.InitRS232(options.port, baudIndexOf(options.baud));
    if (opened < 0) return portFailure(session, options.port, opened, out);
    session.InitRS232DataExchange();
    return session.accepted ? ExitOk : startUpFailure(session, out);
}
