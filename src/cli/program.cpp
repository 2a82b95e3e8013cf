// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "commands.h"
#include "connect.h"
#include "interruptions.h"

#include "link/session.h"
#include "platform/serial.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {
ExitCode runOnSensor(Session& session, const CliOptions& o, Output& out,
                     const PublishCommand& publish) {
    const QString& c = o.command;
    if (c == QLatin1String("identify")) return identify(session, o, out);
    if (c == QLatin1String("get")) return getParameters(session, o, out);
    if (c == QLatin1String("set")) return setParameters(session, o, out);
    if (c == QLatin1String("monitor")) return monitor(session, o, out);
    if (c == QLatin1String("record")) return record(session, o, out);
    if (c == QLatin1String("publish")) return publish.run(session, o, out);
    if (c == QLatin1String("baud")) return changeBaud(session, o, out);
    if (c == QLatin1String("reset")) return resetExtremes(session, out);
    if (c == QLatin1String("teach")) return teach(session, out);
    if (c == QLatin1String("save-threshold")) return saveThreshold(session, o, out);
    return flashTable(session, o, out);
}

int run(char** argv, const CliOptions& options, const PublishCommand& publish) {
    Output out(options.format);
    if (options.command == QLatin1String("ports")) return listPorts(out);
    if (options.command == QLatin1String("stats")) return recordStatistics(options, out);
    if (options.command == QLatin1String("publish") && publish.handOver)
        return publish.handOver(argv, out);
    Session session;
    const ExitCode connected = connectSensor(session, options, out);
    const ExitCode code =
        connected == ExitOk ? runOnSensor(session, options, out, publish) : connected;
    // Closed, the port gives back its lock file and the line's exclusive use:
    // the console or the service's next start opens it at once.
    closeAllPorts();
    return code;
}
} // namespace

int runProgram(int argc, char** argv, const PublishCommand& publish) {
    // A reader that has gone shows as a failed write, so that the program
    // ends cleanly (a recording with its Stop) instead of being killed mid-row.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    // The console's names: port numbers resolve through the same program's
    // directory and its com<n> entries.
    QCoreApplication::setOrganizationName(QStringLiteral("ORVAN"));
    QCoreApplication::setApplicationName(QStringLiteral("orvan-va-zaror"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VA_VERSION));
    // SIGINT and SIGTERM end even a command that does not stop on them with
    // the port released.
    catchInterruptions(&closeAllPorts);
    if (publish.setUp) publish.setUp();
    const ParsedCommandLine parsed = parseCommandLine(QCoreApplication::arguments());
    if (!parsed.options) {
        if (parsed.exitCode != 0 && parsed.format == Format::Jsonl)
            return Output(parsed.format).fail(ExitCode(parsed.exitCode), parsed.error);
        std::fputs(parsed.text.toLocal8Bit().constData(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return run(argv, *parsed.options, publish);
}
