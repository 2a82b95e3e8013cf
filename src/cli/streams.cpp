// SPDX-License-Identifier: GPL-3.0-or-later
// monitor and record: the sensor's values as they arrive, one line (or row)
// each, written at once.
#include "commands.h"
#include "interruptions.h"

#include "core/numbertext.h"
#include "core/protocol.h"
#include "core/recordfile.h"
#include "link/recording.h"
#include "link/session.h"

#include <QEventLoop>

#include <array>

namespace {
struct Sample {
    int64_t seq;
    double time; // seconds since the command started, on a monotonic clock
    uint16_t valuePx;
    int32_t valueUm;
    uint16_t leftPx;
    uint16_t rightPx;
    uint16_t edges;
};

// The columns of a sample line, in order; csv starts with them as its first line.
constexpr std::array<const char*, 7> kSampleColumns{"seq",     "time_s",   "value_px", "value_um",
                                                    "left_px", "right_px", "edges"};

// A sample as one line of the format, its line end included; written
// directly, since one is written per sample.
QByteArray sampleLine(const Sample& s, Format format) {
    const bool json = format == Format::Jsonl;
    QByteArray line;
    line.reserve(json ? 120 : 48);
    size_t column = 0;
    // The separator and, in JSON, the key before each column's value.
    const auto nextColumn = [&] {
        if (column > 0) line += format == Format::Text ? ' ' : ',';
        if (json) {
            line += '"';
            line += kSampleColumns[column];
            line += "\":";
        }
        ++column;
    };
    if (json) line += '{';
    nextColumn();
    appendInteger(line, s.seq);
    nextColumn();
    appendFixed(line, s.time, 6);
    for (const int64_t value : {int64_t(s.valuePx), int64_t(s.valueUm), int64_t(s.leftPx),
                                int64_t(s.rightPx), int64_t(s.edges)}) {
        nextColumn();
        appendInteger(line, value);
    }
    if (json) line += '}';
    return line + '\n';
}

QString columnLine() {
    QStringList names;
    for (const char* name : kSampleColumns)
        names << QLatin1String(name);
    return names.join(QLatin1Char(','));
}

QString profileLine(int64_t seq, double time, const Session& session) {
    QStringList values;
    values.reserve(int(session.video.adcbuf.size()));
    for (const uint16_t v : session.video.adcbuf)
        values << QString::number(v);
    const LiveValues& live = session.live;
    return QStringLiteral("{\"seq\":%1,\"time_s\":%2,\"value_px\":%3,\"left_px\":%4,"
                          "\"right_px\":%5,\"edges\":%6,\"profile\":[%7]}")
        .arg(seq)
        .arg(QString::number(time, 'f', 6))
        .arg(live.Mvalue)
        .arg(live.Ledge)
        .arg(live.Redge)
        .arg(live.edcnt)
        .arg(values.join(QLatin1Char(',')));
}

// What RUN or VIDEO has printed and whether it was stopped on purpose.
struct MonitorState {
    int64_t seq = 0;
    int64_t printed = 0;
    double lastPrinted = -1e9;
    bool stopped = false;
};
} // namespace

ExitCode monitor(Session& session, const CliOptions& options, Output& out) {
    // Refused before anything is printed.
    if (session.admit(options.video ? SensorRequest::Video : SensorRequest::Run) ==
        CommandResult::Busy)
        return out.fail(ExitBusy, session.status);
    Interruptions interruptions;
    MonitorState state;
    const double start = session.now();
    const auto stop = [&session, &state] {
        state.stopped = true;
        session.requestStop();
    };
    const auto take = [&, start] {
        // A VIDEO cycle asked for before the Stop still comes.
        if (state.stopped) return;
        const double time = session.now() - start;
        ++state.seq;
        if (options.rate > 0 && time - state.lastPrinted < 1.0 / options.rate) return;
        state.lastPrinted = time;
        const LiveValues& l = session.live;
        const bool written =
            options.video ? out.writeLine(profileLine(state.seq, time, session))
                          : out.write(sampleLine({state.seq, time, l.Mvalue, int32_t(l.umValue),
                                                  l.Ledge, l.Redge, l.edcnt},
                                                 out.format()));
        if (!written || ++state.printed == options.count) stop();
    };
    QEventLoop loop;
    QObject::connect(&interruptions, &Interruptions::interrupted, &loop, stop);
    QObject::connect(&session,
                     options.video ? &Session::profileReceived : &Session::measurementReceived,
                     &loop, take);
    QObject::connect(&session, &Session::activityChanged, &loop, [&loop](Activity a) {
        if (a == Activity::Idle) loop.quit();
    });
    if (out.format() == Format::Csv && !options.video) out.writeLine(columnLine());
    if (options.count == 0) return ExitOk;
    options.video ? session.PushVIDEO() : session.PushRUN();
    if (session.activity() != Activity::Idle) loop.exec();
    if (state.stopped) return ExitOk;
    return out.fail(ExitNoAnswer, session.status);
}

namespace {
ExitCode recordingEnd(const Recording& recording, const Session& session, const Output& out) {
    const QString count = QStringLiteral("%1 sample(s)").arg(recording.count());
    switch (recording.end()) {
    case RecEnd::Completed:
        out.note(QStringLiteral("recording completed: %1").arg(count));
        return ExitOk;
    case RecEnd::Stopped:
        out.note(QStringLiteral("recording stopped: %1").arg(count));
        return ExitOk;
    case RecEnd::Refused:
        return out.fail(ExitBusy, session.status);
    case RecEnd::FileError:
        return out.fail(
            ExitFileError,
            QStringLiteral("record file: %1 (%2 kept)").arg(recording.fileError(), count));
    default:
        return out.fail(ExitNoAnswer, QStringLiteral("%1 (%2 kept)").arg(session.status, count));
    }
}

// A row as the chosen format writes it to standard output.
QByteArray rowOf(const RecordSample& s, int64_t seq, double time, Format format) {
    if (format == Format::Dat) return recordRow(s);
    return sampleLine({seq, time, s.Mvalue, int32_t(s.umValue), s.Ledge, s.Redge, s.edcnt}, format);
}
} // namespace

ExitCode record(Session& session, const CliOptions& options, Output& out) {
    RecordingPlan plan;
    plan.mode = options.mode;
    plan.increment = options.increment;
    plan.samples = uint16_t(options.samples);
    // Refused before an existing record file is replaced or a header printed.
    if (session.admit(SensorRequest::Recording) == CommandResult::Busy)
        return out.fail(ExitBusy, session.status);
    const bool toStdout = options.file == QLatin1String("-");
    if (!toStdout) {
        if (const ExitCode code = mayWrite(options.file, options, out); code != ExitOk) return code;
        plan.path = options.file;
    }
    Recording recording(session, plan);
    Interruptions interruptions;
    // The recorder's Stop: the Stop asked for, and a dummy frame that ends
    // what the sensor is sending.
    const auto stop = [&session] {
        session.requestStop();
        session.WriteDummyFrame();
    };
    QEventLoop loop;
    QObject::connect(&interruptions, &Interruptions::interrupted, &loop, stop);
    QObject::connect(&recording, &Recording::finished, &loop, &QEventLoop::quit);
    const double start = session.now();
    int64_t seq = 0;
    if (toStdout) {
        QObject::connect(&recording, &Recording::sampleTaken, &loop, [&](const RecordSample& s) {
            if (!out.closed() && !out.write(rowOf(s, ++seq, session.now() - start, out.format())))
                stop();
        });
        if (out.format() == Format::Dat) out.write(recordHeader(recording.header()));
        if (out.format() == Format::Csv) out.writeLine(columnLine());
    }
    recording.start();
    if (!recording.ended()) loop.exec();
    return recordingEnd(recording, session, out);
}
