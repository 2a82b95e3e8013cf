// SPDX-License-Identifier: GPL-3.0-or-later
// The publisher program behind `orvan-va-cli publish`: RUN's measurements to
// an MQTT broker until SIGTERM or SIGINT, then the queue drained, for a small
// PC beside the gauge. It takes orvan-va-cli's command line and its folder.
#include "interruptions.h"
#include "program.h"

#include "link/session.h"
#include "plant/publisher.h"
#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace {
// How long the queue may take to drain after the Stop.
constexpr double kDrainSeconds = 10.0;

QString portNameOf(const CliOptions& options) {
    return options.device.isEmpty() ? QStringLiteral("com%1").arg(options.port) : options.device;
}

// Sends what the queue holds, for at most kDrainSeconds, and says what is left.
void drain(MqttPublisher& publisher, const Output& out) {
    bool stopped = false;
    QEventLoop loop;
    QObject::connect(&publisher, &MqttPublisher::stopped, &loop, [&] {
        stopped = true;
        loop.quit();
    });
    publisher.stop(kDrainSeconds);
    if (!stopped) loop.exec();
    const qint64 kept = publisher.backlogOnDisk();
    if (kept > 0)
        out.note(
            QStringLiteral("%1 measurement(s) stay in the queue for the next start").arg(kept));
    if (const qint64 lost = publisher.backlog() - kept; lost > 0)
        out.note(QStringLiteral("%1 measurement(s) could not be written to the disk and are lost")
                     .arg(lost));
}

ExitCode publish(Session& session, const CliOptions& options, Output& out) {
    MqttPublisher publisher(session, options.mqtt, portNameOf(options));
    QObject::connect(&publisher, &MqttPublisher::problem, &publisher,
                     [&out](const QString& text) { out.note(QStringLiteral("mqtt: ") + text); });
    if (!publisher.start()) return ExitFileError;
    Interruptions interruptions;
    bool interrupted = false;
    QEventLoop loop;
    QObject::connect(&interruptions, &Interruptions::interrupted, &loop, [&] {
        interrupted = true;
        session.requestStop();
    });
    QObject::connect(&session, &Session::activityChanged, &loop, [&loop](Activity a) {
        if (a == Activity::Idle) loop.quit();
    });
    session.PushRUN();
    if (session.activity() != Activity::Idle) loop.exec();
    drain(publisher, out);
    if (interrupted) return ExitOk;
    return out.fail(ExitNoAnswer, session.status);
}

// Installed apart from orvan-va-cli, this program takes its folder for the
// com<n> entries and the queue, as orvan-va-cli would.
void takeFrontFolder() {
    const QDir here(QCoreApplication::applicationDirPath());
    if (QFileInfo(here.filePath(QStringLiteral("orvan-va-cli"))).isExecutable()) return;
    setExecutableFolder(QDir::cleanPath(here.filePath(QStringLiteral(VA_BINDIR_FROM_PUBLISHER))));
}
} // namespace

int main(int argc, char** argv) {
    return runProgram(argc, argv, {nullptr, &publish, &takeFrontFolder});
}
