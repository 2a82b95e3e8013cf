// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "core/parameters.h"
#include "core/protocol.h"
#include "core/sensortype.h"
#include "link/parameterfile.h"
#include "link/sensorcommands.h"
#include "link/session.h"
#include "link/xflashwrite.h"
#include "platform/serial.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Carries out the command line's actions and turns each outcome into an exit code, with notes and
// failures going through Output. Apart from listPorts, the actions work on a session handed in by
// the caller. The parameter commands use session.parameter as their one working block: a get fills
// it from the sensor, a set fills it from the file, sends it and lets the read-back overwrite it.
// The other sensor commands map their CommandResult through exitCodeOf.
QString targetName(uint16_t target) {
    return target == EEPROM ? QStringLiteral("eeprom") : QStringLiteral("ram");
}

// The words of the block that differ from those sent, one line each.
QStringList differences(const ParameterBlock& sent, const ParameterBlock& held) {
    QStringList lines;
    // Only words listed in paramTable are compared, and the lines come out in the table's order.
    for (const ParamWord& entry : paramTable) {
        const uint32_t want = paramValue(sent, entry);
        const uint32_t got = paramValue(held, entry);
        if (want != got)
            lines << QStringLiteral("PARA%1 %2: sent %3, the sensor holds %4")
                         .arg(entry.set)
                         .arg(QLatin1String(entry.key))
                         .arg(want)
                         .arg(got);
    }
    return lines;
}

// The lines of the sensor information box that say something.
QString typeRowText(const SensorGeometry& g) {
    const SensorTypeRow* row = sensorTypeRow(g.ccdtype, g.hwtype, g.softversion);
    if (!row) return QStringLiteral("none");
    QStringList lines;
    // Null and empty entries are skipped, so no bare separator appears: "A", "" and "B" are joined
    // to "A / B".
    for (const char* info : row->info)
        if (info && *info) lines << QString::fromUtf8(info).simplified();
    return QStringLiteral("%1: %2")
        .arg(QChar::fromLatin1(row->id))
        .arg(lines.join(QStringLiteral(" / ")));
}
} // namespace

ExitCode exitCodeOf(CommandResult result) {
    switch (result) {
    case CommandResult::Accepted:
        return ExitOk;
    case CommandResult::NotTaken:
        return ExitNotTaken;
    case CommandResult::FileError:
        return ExitFileError;
    case CommandResult::Busy:
        return ExitBusy;
    // NoAnswer leaves the switch for the return below, which also gives the function a result for
    // a value outside the enum.
    case CommandResult::NoAnswer:
        break;
    }
    return ExitNoAnswer;
}

ExitCode mayWrite(const QString& path, const CliOptions& options, const Output& out) {
    const QFileInfo info(path);
    // exists() follows a symbolic link and is false when its target is gone. The second test makes
    // such a link count as an existing file.
    if (!info.exists() && !info.isSymLink()) return ExitOk;
    if (!options.force)
        return out.fail(ExitFileError, QStringLiteral("%1 exists (--force replaces it)").arg(path));
    // Even with --force only a regular file is replaced; a directory is refused. The removal
    // happens here and not at the time of writing, so the old file is already gone when the caller
    // goes on.
    if (!info.isFile() || !QFile::remove(path))
        return out.fail(ExitFileError, QStringLiteral("%1 cannot be replaced").arg(path));
    return ExitOk;
}

ExitCode listPorts(Output& out) {
    for (const SerialPortLine& line : serialPortLines()) {
        // JSON output is one object per line, not an array, so each line can be parsed by itself.
        const bool written = out.json() ? out.writeLine(QStringLiteral("{\"port\":%1,\"text\":%2}")
                                                            .arg(line.number)
                                                            .arg(jsonString(line.text)))
                                        : out.writeLine(line.text);
        // Once a line cannot be written the rest are not tried; the exit code is still ExitOk.
        if (!written) break;
    }
    return ExitOk;
}

ExitCode identify(Session& session, const CliOptions& options, Output& out) {
    const SensorGeometry& g = session.geometry;
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("identity"), session.identity.simplified()},
        {QStringLiteral("model"), session.sensorModelName()},
        {QStringLiteral("firmware"), firmwareText(g.softversion)},
        {QStringLiteral("type"), QString::number(g.ccdtype)},
        {QStringLiteral("type_row"), typeRowText(g)},
        {QStringLiteral("pixels"), QString::number(g.ccdvirtpixel)},
        {QStringLiteral("device"), session.report.device},
        {QStringLiteral("baud"), QString::number(options.baud)},
    };
    QStringList parts;
    // Every JSON value is a string, numbers too: a baud rate of 9600 appears as "baud":"9600". The
    // list keeps the fields in the same order in both formats.
    for (const auto& [name, value] : fields)
        parts << (out.json() ? QStringLiteral("%1:%2").arg(jsonString(name), jsonString(value))
                             : QStringLiteral("%1: %2").arg(name, value));
    if (out.json())
        out.writeLine(QStringLiteral("{%1}").arg(parts.join(QLatin1Char(','))));
    else
        out.write(parts.join(QLatin1Char('\n')).toUtf8() + '\n');
    return ExitOk;
}

// As the console's Get, then its Send to a parameter file: the sets as the
// panels would show them, within their limits.
ExitCode getParameters(Session& session, const CliOptions& options, Output& out) {
    // Refused, an existing output file is left as it is too.
    if (session.admit(SensorRequest::Get) == CommandResult::Busy)
        return out.fail(ExitBusy, session.status);
    // Checked before the sensor is asked, so a file that may not be replaced costs no transfer.
    if (const ExitCode code = mayWrite(options.file, options, out); code != ExitOk) return code;
    session.quietLineBeforeGet();
    // Nothing is written unless both sets arrived, so the file does not end up with only one fresh
    // set.
    if (session.getBothSets(options.target) != CommandResult::Accepted)
        return out.fail(ExitNoAnswer,
                        QStringLiteral("the sensor did not send both parameter sets"));
    applyParamLimits(session.parameter, session.geometry.ccdvirtpixel);
    if (SendParaToFileI(session.parameter, options.file) < 0)
        return out.fail(ExitFileError, QStringLiteral("%1 cannot be written").arg(options.file));
    out.note(QStringLiteral("both sets of %1 written to %2")
                 .arg(targetName(options.target), options.file));
    return ExitOk;
}

// As the console's Get from a parameter file and its Send, then a Get that
// checks what the sensor took.
ExitCode setParameters(Session& session, const CliOptions& options, Output& out) {
    // Refused, the file is not read into the parameter block either.
    if (session.admit(SensorRequest::Send) == CommandResult::Busy)
        return out.fail(ExitBusy, session.status);
    ParameterBlock& block = session.parameter;
    // Zero counts as a failure like a negative result: a file without a single usable parameter
    // must not cause the block's old contents to be sent.
    if (ReadParaFromFileI(block, options.file, session.geometry) <= 0)
        return out.fail(ExitFileError,
                        QStringLiteral("no parameter read from %1").arg(options.file));
    // The limits are applied before the copy is taken, so the comparison below is against the
    // values really sent, not those in the file.
    applyParamLimits(block, session.geometry.ccdvirtpixel);
    // block refers to session.parameter, which getBothSets overwrites. Without this copy the
    // comparison would set the read-back against itself and find no difference.
    const ParameterBlock sent = block;
    if (session.sendBothSets(options.target) != CommandResult::Accepted)
        return out.fail(ExitNoAnswer, QStringLiteral("the sensor did not answer both sets"));
    if (session.getBothSets(options.target) != CommandResult::Accepted)
        return out.fail(ExitNoAnswer, QStringLiteral("the sensor did not send the sets back"));
    // An answer to the send does not prove that each word was taken; only the read-back shows it.
    // Each differing word gets its own note before the failure gives their number.
    const QStringList refused = differences(sent, block);
    for (const QString& line : refused)
        out.note(line);
    if (!refused.isEmpty())
        return out.fail(ExitNotTaken,
                        QStringLiteral("the sensor did not take %1 word(s)").arg(refused.size()));
    out.note(
        QStringLiteral("both sets written to %1 and read back").arg(targetName(options.target)));
    return ExitOk;
}

ExitCode changeBaud(Session& session, const CliOptions& options, Output& out) {
    // The result is a plain yes or no, so any failure ends as ExitNoAnswer and the status text has
    // to give the reason.
    if (!session.changeBaudRate(baudIndexOf(options.newBaud)))
        return out.fail(ExitNoAnswer, session.status);
    out.note(session.status);
    return ExitOk;
}

ExitCode resetExtremes(Session& session, Output& out) {
    const ExitCode code = exitCodeOf(resetAnalogExtremes(session));
    // The comma expression writes the note and then yields code, which is ExitOk on this branch.
    return code == ExitOk ? (out.note(session.status), code) : out.fail(code, session.status);
}

ExitCode teach(Session& session, Output& out) {
    const ExitCode code = exitCodeOf(teachSetpoint(session));
    if (code != ExitOk) return out.fail(code, session.status);
    // teachSetpoint has refreshed the parameter block, so this is the value the sensor reported.
    out.note(QStringLiteral("teach value %1").arg(session.parameter.para0[TeachValue]));
    return code;
}

ExitCode saveThreshold(Session& session, const CliOptions& options, Output& out) {
    // The percentage is narrowed to 16 bits here, so its range has to be settled before the call.
    const ExitCode code =
        exitCodeOf(saveVideoThreshold(session, uint16_t(options.percent), options.target));
    return code == ExitOk ? (out.note(session.status), code) : out.fail(code, session.status);
}

ExitCode flashTable(Session& session, const CliOptions& options, Output& out) {
    // Progress is drawn only for someone watching a terminal; redirected errors and JSON output
    // stay free of it.
    const bool progress = errorsOnTerminal() && !out.json();
    const ExitCode code = exitCodeOf(
        writeLinTableFile(session, options.file, [&out, progress](const XFlashProgress& p) {
            if (progress)
                out.progress(QStringLiteral("X-FLASH: %1 of %2 requests, %3 acknowledged")
                                 .arg(p.requests)
                                 .arg(p.total)
                                 .arg(p.acknowledged));
        }));
    // Called after a failure too, so that the progress display is finished before the result
    // message appears.
    if (progress) out.progress({});
    return code == ExitOk ? (out.note(session.status), code) : out.fail(code, session.status);
}
