// SPDX-License-Identifier: GPL-3.0-or-later
// The data recorder against the simulated sensor, through the serial path the
// console uses: the requests of mode 0 and their timing, the rows against
// the frames the sensor sent, the sensor-sending modes, the end states, the
// overwrite question, a failing record file, a failing line, the close of the
// main window, the statistics on the panel and the measurement rate.
#include "app/shell.h"
#include "core/recordfile.h"
#include "fileutil.h"
#include "link/simfixture.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/popups.h"
#include "recorder/recorder.h"
#include "recorder/recpanelhelpers.h"
#include "ui/forms.h"
#include "views/ratedisplay.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {
// The row a recorder frame becomes.
QByteArray rowOf(const QByteArray& frame) {
    std::array<uint16_t, 16> words{};
    for (int i = 0; i < 16; ++i)
        words[i] = requestWord(frame, 4 + 2 * i);
    return recordRow(recorderSample(words));
}

// The lines of a record file, each with its CR LF.
QList<QByteArray> linesOf(const QByteArray& text) {
    QList<QByteArray> lines;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf("\r\n", from);
        lines << text.mid(from, end < 0 ? -1 : end + 2 - from);
        from = end < 0 ? text.size() : end + 2;
    }
    return lines;
}

QColor boxColour(QPalette::ColorRole role) {
    return forms().recorder.RECSTATUS->palette().color(role);
}
} // namespace

class TstRecorder : public QObject {
    Q_OBJECT
    SimFixture fx;
    Popups popups;
    QList<QByteArray> recorderFrames; // every recorder frame the sensor sent
    QList<double> requestTimes;       // Timer() when each request reached the sensor
    QList<double> replyTimes;         // Timer() when the sensor sent each recorder frame
    QString recordPath;

    std::unique_ptr<QTimer> rowWatch;

    // Calls act(n) once the n-th row is in the record file and the console
    // has gone back to its loop (the watch looks every millisecond while a
    // recording runs).
    void afterRows(std::function<void(int)> act) {
        rowWatch = std::make_unique<QTimer>();
        auto seen = std::make_shared<int>(0);
        connect(rowWatch.get(), &QTimer::timeout, this, [this, seen, act] {
            if (!recorder().recording) return;
            const int written = int(rows().size());
            while (*seen < written)
                act(++*seen);
        });
        rowWatch->start(1);
    }
    // Starts a recording and sleeps in the event loop until it has ended.
    void record() {
        forms().recorder.CBTNStartRecord->click();
        QVERIFY(sleepUntil([] { return !recorder().recording; }, Timer() + 300));
    }
    void setUpRecording(int mode, int samples, double increment) {
        setValue(forms().recorder.DROPrs232mode, mode);
        setValue(forms().recorder.NUMsample, samples);
        setValue(forms().recorder.NUMinctime, increment);
        fx.sim->model().ram[1][Rs232Mode] = uint16_t(mode);
    }
    QList<QByteArray> rows() { return linesOf(readAll(recordPath)).mid(7); }

  private slots:
    void init() {
        fx.start();
        SimFixture::openIdentified();
        renewRecorder();
        popups = Popups{};
        setPopupSeam(&popups);
        recordPath = fx.dir.filePath("RECORD.DAT");
        programPaths().rec_fname = recordPath;
        programPaths().proj_dir = fx.dir.path();
        recorderFrames.clear();
        requestTimes.clear();
        replyTimes.clear();
        connect(fx.sim.get(), &SensorSim::replySent, this, [this](const QByteArray& bytes) {
            if (bytes.size() == kFrameSize &&
                (requestWord(bytes, 2) == 18 || requestWord(bytes, 2) == 19)) {
                recorderFrames << bytes;
                replyTimes << Timer();
            }
        });
        connect(fx.sim.get(), &SensorSim::requestReceived, this,
                [this](const QByteArray&) { requestTimes << Timer(); });
    }
    void cleanup() {
        rowWatch.reset();
        setPopupSeam(nullptr);
        fx.stop();
    }

    // Mode 0: every sample is asked for with command 18 and the para0 words;
    // each row is the frame the sensor sent; the first request goes out one
    // increment after the start and each one an increment after the one
    // before (the mean period, timed loosely, stays near the increment). While
    // it records, the competing commands are dimmed and the box is green.
    void polledRowsAreTheSensorsFrames() {
        const double increment = 0.05;
        const int samples = 8;
        sensor().parameter.para0 = {400, 0, 1, 2, 10, 4000, 512, 100, 100, 1, 0, 0, 0, 0, 0};
        setUpRecording(RecPolled, samples, increment);
        QStringList whileRecording;
        afterRows([&](int n) {
            if (n != 1) return;
            for (QPushButton* b : {forms().main.BTNRun, forms().main.BTNVideo})
                if (!b->isEnabled()) whileRecording << b->objectName();
            if (!forms().para2.ButtonTeach->isEnabled()) whileRecording << "Teach";
            if (!forms().recorder.CBTNStartRecord->isEnabled()) whileRecording << "Start";
            if (boxColour(QPalette::Base) == QColor(0x008000)) whileRecording << "green";
        });
        const double start = Timer();
        record();

        QCOMPARE(whileRecording, (QStringList{"BTNRun", "BTNVideo", "Teach", "Start", "green"}));
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(sequence(requests), QStringList(samples, "18/0"));
        std::array<uint16_t, 15> para0 = sensor().parameter.para0;
        for (const QByteArray& r : requests) {
            std::array<uint16_t, 15> data{};
            for (int i = 0; i < 15; ++i)
                data[i] = requestWord(r, 6 + 2 * i);
            QCOMPARE(data, para0);
        }
        QList<QByteArray> expected;
        for (const QByteArray& frame : recorderFrames)
            expected << rowOf(frame);
        QCOMPARE(rows(), expected);
        for (int k = 0; k < samples; ++k)
            QVERIFY2(requestTimes[k] >= start + (k + 1) * increment,
                     qPrintable(QString::number(k)));
        const double period = (requestTimes.last() - requestTimes.first()) / (samples - 1);
        QVERIFY2(period < 2 * increment, qPrintable(QString::number(period)));
    }

    // Mode 0 with no increment: the front ends hear of a sample only once
    // the request for the next one is on the line, so that what they write
    // or draw never delays it; the last sample, with no request after it,
    // comes before the end. Whenever progress is told, every sample counted
    // has been announced (the counter and the statistics agree).
    void aSampleIsAnnouncedWithTheNextRequestOnTheLine() {
        const int samples = 4;
        fx.sim->model().ram[1][Rs232Mode] = RecPolled;
        RecordingPlan plan;
        plan.samples = samples;
        Recording recording(sensor(), plan);
        QList<int> unread;
        QStringList countedUnannounced;
        connect(&recording, &Recording::sampleTaken, this,
                [&] { unread << fx.sim->unreadBytes(100); });
        connect(&recording, &Recording::progressed, this, [&] {
            if (int(recording.count()) != unread.size())
                countedUnannounced
                    << QStringLiteral("%1/%2").arg(unread.size()).arg(recording.count());
        });
        connect(&recording, &Recording::finished, this, [&] { unread << -1; });
        recording.start();
        QVERIFY(sleepUntil([&] { return recording.ended(); }, Timer() + 5));
        QCOMPARE(unread, (QList<int>{kFrameSize, kFrameSize, kFrameSize, 0, -1}));
        QCOMPARE(countedUnannounced, QStringList());
    }

    // A request is due one increment after the previous one was written: a
    // reply six increments late delays the next request until it is in, and
    // the requests after that are one increment apart again, with no burst
    // to catch up. (Each request reaches the sensor no earlier than it was
    // written, and the late reply left the sensor before the console read it.)
    void aLateReplyDelaysOnlyItsSample() {
        const double increment = 0.05;
        const int samples = 12;
        const int late = 2; // the third reply
        setUpRecording(RecPolled, samples, increment);
        SensorSim* sim = fx.sim.get();
        connect(sim, &SensorSim::requestReceived, this,
                [sim] { sim->setReplyDelay(sim->requests().size() == late + 1 ? 300 : 0); });
        const double start = Timer();
        record();
        QCOMPARE(requestTimes.size(), samples);
        QCOMPARE(rows().size(), samples);
        QVERIFY(replyTimes[late] - requestTimes[late] > increment);
        for (int k = 0; k <= late; ++k)
            QVERIFY2(requestTimes[k] >= start + (k + 1) * increment,
                     qPrintable(QString::number(k)));
        for (int k = late + 1; k < samples; ++k)
            QVERIFY2(requestTimes[k] >= replyTimes[late] + (k - late - 1) * increment,
                     qPrintable(QString::number(k)));
    }

    // The time-out of a request counts from the moment it was written, also
    // when the write first let the line settle after an earlier time-out
    // (here half a second of noise on the line): a reply 1.3 s after the
    // request is taken.
    void aTimeOutCountsFromTheWrite() {
        sensor().timeouts.reply = LinkTimeouts{}.reply; // the delays below are set against it
        setUpRecording(RecPolled, 1, 0.0);
        SensorSim* sim = fx.sim.get();
        QTimer noise;
        connect(&noise, &QTimer::timeout, this, [sim] { sim->sendRaw("\x01"); });
        connect(sim, &SensorSim::requestReceived, &noise, [sim, &noise] {
            noise.stop();
            sim->setReplyDelay(1300);
        });
        noise.start(5);
        sensor().noteTimeOut();
        record();
        QCOMPARE(recorder().end, RecEnd::Completed);
        QCOMPARE(rows(), QList<QByteArray>{rowOf(recorderFrames.value(0))});
    }

    // Mode 1: the sensor sends a recorder frame (type 19) on each trigger; the
    // console asks for nothing, its header names 32000 samples, and it still
    // stops at the samples field.
    void externalTriggerRecordsWhatTheSensorSends() {
        setUpRecording(RecExtTrigger, 3, 1.0);
        QTimer trigger;
        QStringList boxBeforeTrigger;
        connect(&trigger, &QTimer::timeout, this, [&] {
            boxBeforeTrigger << forms().recorder.RECSTATUS->text();
            fx.sim->triggerRecorderFrame();
        });
        trigger.start(30);
        record();
        trigger.stop();
        QCOMPARE(boxBeforeTrigger.value(0), QString("WAITING FOR EXT.-TRIGGER ..."));
        QVERIFY(fx.sim->requests().isEmpty());
        const QList<QByteArray> lines = linesOf(readAll(recordPath));
        QCOMPARE(lines.value(3), QByteArray("Number of Samples:\t32000\r\n"));
        QCOMPARE(rows().size(), 3);
        QCOMPARE(rows(), (QList<QByteArray>{rowOf(recorderFrames[0]), rowOf(recorderFrames[1]),
                                            rowOf(recorderFrames[2])}));
        QCOMPARE(sensor().line.stop_flag, int(STOP_COMPLETE));
    }

    // The sensor streams recorder frames back to back at 115200 baud, one
    // every 3.1 ms, and the console's input queue often holds several at
    // once: every frame sent from the start becomes a row, in order, none
    // lost or doubled (each frame differs from the one before).
    void everyStreamedFrameBecomesARow() {
        const int samples = 1000;
        fx.sim->setSensorBaudRate(115200);
        fx.sim->setLineTimeEmulation(true);
        QCOMPARE(sensor().InitRS232(1, 4), 0);
        setUpRecording(RecSensorEdges, samples, 1.0);
        fx.sim->setRecorderStreamInterval(1);
        record();
        fx.sim->setRecorderStreamInterval(0);
        QCOMPARE(recorder().end, RecEnd::Completed);
        QVERIFY(recorderFrames.size() >= samples);
        QList<QByteArray> expected;
        for (int i = 0; i < samples; ++i)
            expected << rowOf(recorderFrames[i]);
        QCOMPARE(rows(), expected);
    }

    // Modes 2 and 3: the sensor streams; the column header has four or three
    // columns, every row five values.
    void sensorStreamingModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("columns");
        QTest::newRow("mode 2") << 2 << QByteArray("M-VALUE\tE-LEFT\tE-RIGHT\tEDGES\r\n");
        QTest::newRow("mode 3") << 3 << QByteArray("M-VAL[\xB5m]\tM-VALUE\tEDGES\r\n");
    }
    void sensorStreamingModes() {
        QFETCH(int, mode);
        QFETCH(QByteArray, columns);
        setUpRecording(mode, 4, 1.0);
        fx.sim->setRecorderStreamInterval(30);
        record();
        fx.sim->setRecorderStreamInterval(0);
        QCOMPARE(linesOf(readAll(recordPath)).value(6), columns);
        const QList<QByteArray> written = rows();
        QCOMPARE(written.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(written[i].count('\t'), 4);
            QCOMPARE(written[i], rowOf(recorderFrames[i]));
        }
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // The measurement rate shows from the start of a recording, counts its
    // samples (mode 0: one each increment, also when that is a second or
    // more; mode 2: as the sensor sends them) and goes when the recording ends.
    void measurementRateWhileRecording_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("periodMs");
        QTest::newRow("mode 0, asked every 50 ms") << int(RecPolled) << 50;
        QTest::newRow("mode 0, asked every second") << int(RecPolled) << 1000;
        QTest::newRow("mode 2, sent every 30 ms") << int(RecSensorEdges) << 30;
    }
    void measurementRateWhileRecording() {
        QFETCH(int, mode);
        QFETCH(int, periodMs);
        const double rate = 1000.0 / periodMs;
        const int samples = std::max(4, int(1.5 * rate));
        setUpRecording(mode, samples, periodMs / 1000.0);
        if (mode != RecPolled) fx.sim->setRecorderStreamInterval(periodMs);
        QString first, last;
        afterRows([&](int n) {
            if (n == 1) first = rateDisplayText();
            if (n == samples - 1) last = rateDisplayText();
        });
        record();
        fx.sim->setRecorderStreamInterval(0);
        QVERIFY2(first.endsWith(" samples/s"), qPrintable(first));
        const double shown = last.section(' ', 0, 0).toDouble();
        QVERIFY2(last.endsWith(" samples/s") && shown > 0.6 * rate && shown < 1.4 * rate,
                 qPrintable(last));
        QVERIFY(rateDisplayText().isEmpty());
    }

    // The three end states in words and colours, the rows so far kept, the
    // competing commands back.
    void endStates_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rowsKept");
        QTest::addColumn<int>("stopFlag");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("back");
        QTest::newRow("sample count reached")
            << "complete" << 3 << int(STOP_COMPLETE) << "DATA-RECORDER COMPLETED!"
            << "Data-Recorder completed successfully!" << QColor(0xE0E0E0);
        QTest::newRow("link time-out")
            << "silent" << 2 << int(STOP_REC_TIMEOUT) << "DATA-REC. ERROR - TIMEOUT!"
            << "Data-Recorder error - rs232 timeout!" << QColor(0xFF0000);
        QTest::newRow("recorder's Stop")
            << "recorder stop" << 2 << int(STOP_STOPPED) << "DATA-RECORDER STOPPED!"
            << "Data-Recorder stopped!" << QColor(0xFF0000);
        QTest::newRow("main panel's Stop")
            << "main stop" << 2 << int(STOP_STOPPED) << "DATA-RECORDER STOPPED!"
            << "Data-Recorder stopped!" << QColor(0xFF0000);
    }
    void endStates() {
        QFETCH(QString, how);
        QFETCH(int, rowsKept);
        QFETCH(int, stopFlag);
        QFETCH(QString, box);
        QFETCH(QString, line);
        QFETCH(QColor, back);
        setUpRecording(RecPolled, how == "complete" ? 3 : 20, 0.1);
        if (how == "silent") fx.sim->setSilentAfter(2);
        afterRows([&](int n) {
            if (n != 2) return;
            if (how == "recorder stop") forms().recorder.PICBTNStopRecord->click();
            if (how == "main stop") forms().main.BTNStop->click();
        });
        record();
        QCOMPARE(rows().size(), rowsKept);
        QCOMPARE(sensor().line.stop_flag, stopFlag);
        QCOMPARE(forms().recorder.RECSTATUS->text(), box);
        QCOMPARE(forms().main.STATUSLINE->text(), line);
        QCOMPARE(boxColour(QPalette::Base), back);
        if (how == "complete") {
            QCOMPARE(boxColour(QPalette::Text), QColor(0x0000FF));
            QVERIFY(!forms().recorder.RECSTATUS->font().bold());
        }
        if (how == "recorder stop") QVERIFY(sequence(fx.sim->requests()).contains("0/0"));
        QVERIFY(forms().main.BTNRun->isEnabled());
        QVERIFY(forms().main.BTNVideo->isEnabled());
        QVERIFY(forms().para2.ButtonTeach->isEnabled());
        QVERIFY(forms().recorder.CBTNStartRecord->isEnabled());
    }

    // A Stop's left click sends the dummy frame, which clears the frame
    // words: the rows are still the sensor's frames, not zeros.
    void stopKeepsTheSensorsRows() {
        setUpRecording(RecPolled, 20, 0.02);
        afterRows([](int n) {
            if (n == 2) CallCtrlCallback(forms().recorder.PICBTNStopRecord, EVENT_LEFT_CLICK);
        });
        record();
        QCOMPARE(rows(), (QList<QByteArray>{rowOf(recorderFrames[0]), rowOf(recorderFrames[1])}));
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-RECORDER STOPPED!"));
    }

    // A line that fails mid-recording ends it with the time-out state and
    // keeps the rows; garbage makes no rows and the recording goes on until
    // stopped.
    void failingLine_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("box");
        QTest::newRow("truncated frames") << "truncated"
                                          << "DATA-REC. ERROR - TIMEOUT!";
        QTest::newRow("hang-up") << "hang-up"
                                 << "DATA-REC. ERROR - TIMEOUT!";
        QTest::newRow("garbage") << "garbage"
                                 << "DATA-RECORDER STOPPED!";
    }
    void failingLine() {
        QFETCH(QString, fault);
        QFETCH(QString, box);
        setUpRecording(RecPolled, 20, 0.1);
        SensorSim* sim = fx.sim.get();
        afterRows([=](int n) {
            if (n != 2) return;
            if (fault == "truncated") sim->setTruncatedReplies(3);
            if (fault == "hang-up") sim->hangUp();
            if (fault == "garbage") sim->setGarbageReplies(true);
        });
        if (fault == "garbage")
            connect(sim, &SensorSim::requestReceived, this, [sim] {
                if (sim->requests().size() == 6) sensor().requestStop();
            });
        record();
        QCOMPARE(rows().size(), 2);
        QCOMPARE(forms().recorder.RECSTATUS->text(), box);
        QVERIFY(forms().recorder.CBTNStartRecord->isEnabled());
    }

    // A record file that cannot be created ends the recording before its first
    // request, with an error state of its own.
    void recordFileCannotBeCreated() {
        programPaths().rec_fname = fx.dir.filePath("no-such-folder/RECORD.DAT");
        setUpRecording(RecPolled, 5, 0.02);
        record();
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-REC. ERROR - RECORD FILE!"));
        QVERIFY2(forms().main.STATUSLINE->text().startsWith("Data-Recorder error - record file: "),
                 qPrintable(forms().main.STATUSLINE->text()));
        QCOMPARE(boxColour(QPalette::Base), QColor(0xFF0000));
        QCOMPARE(recorder().end, RecEnd::FileError);
        QVERIFY(forms().main.BTNRun->isEnabled());
    }

    // The file stops growing mid-recording (here: the file size limit of the
    // process, which fails like a full disk): the recording ends at once with
    // the file error, and the file holds the header and whole rows only.
    void recordFileWriteFailsMidRecording() {
        setUpRecording(RecPolled, 20, 0.02);
        const QByteArray header =
            recordHeader({QDateTime::currentDateTime(), 0.02, 20, RecPolled,
                          sensor().parameter.umSlope, sensor().parameter.umOffset});
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(header.size() + 60);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        record();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(recorder().end, RecEnd::FileError);
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-REC. ERROR - RECORD FILE!"));
        const QList<QByteArray> written = rows();
        QVERIFY(!written.isEmpty());
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(written[i], rowOf(recorderFrames[i]));
        QVERIFY(fx.sim->requests().size() <= written.size() + 1);
    }

    // The record file removed or renamed while it is written: the rows after
    // that would be lost with it, so the recording ends with the file error
    // and the system's reason.
    void recordFileLostMidRecording_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("error");
        QTest::newRow("removed") << "remove" << ENOENT;
        QTest::newRow("renamed") << "rename" << ENOENT;
        QTest::newRow("renamed, another file in its place") << "replace" << ESTALE;
    }
    void recordFileLostMidRecording() {
        QFETCH(QString, how);
        QFETCH(int, error);
        setUpRecording(RecPolled, 50, 0.02);
        const QString renamed = fx.dir.filePath(how + ".DAT");
        afterRows([&](int n) {
            if (n != 2) return;
            if (how == "remove") QVERIFY(QFile::remove(recordPath));
            if (how != "remove") QVERIFY(QFile::rename(recordPath, renamed));
            if (how == "replace") writeAll(recordPath, "another file\r\n");
        });
        record();
        QCOMPARE(recorder().end, RecEnd::FileError);
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-REC. ERROR - RECORD FILE!"));
        QCOMPARE(forms().main.STATUSLINE->text(),
                 "Data-Recorder error - record file: " + QString::fromLocal8Bit(strerror(error)));
    }

    // A link put where the record file is to be created (after the file
    // dialog removed the old one) is never written through: a link leading
    // nowhere ends the recording with the file error, the link's target not
    // created; a link to an existing file is asked about, then replaced by a
    // new record file, its target untouched.
    void recordFileNeverFollowsALink_data() {
        QTest::addColumn<bool>("victimExists");
        QTest::newRow("link leading nowhere") << false;
        QTest::newRow("link to an existing file") << true;
    }
    void recordFileNeverFollowsALink() {
        QFETCH(bool, victimExists);
        const QString victim = fx.dir.filePath("victim");
        if (victimExists) writeAll(victim, "someone's file\r\n");
        QFile::remove(recordPath);
        QVERIFY(QFile::link(victim, recordPath));
        setUpRecording(RecPolled, 2, 0.02);
        record();
        QCOMPARE(QFileInfo::exists(victim), victimExists);
        if (victimExists) QCOMPARE(readAll(victim), QByteArray("someone's file\r\n"));
        QCOMPARE(popups.asked.size(), victimExists ? 1 : 0);
        QCOMPARE(recorder().end, victimExists ? RecEnd::Completed : RecEnd::FileError);
        QCOMPARE(QFileInfo(recordPath).isSymLink(), !victimExists);
        if (victimExists) QCOMPARE(rows().size(), 2);
        if (!victimExists) {
            QVERIFY(fx.sim->requests().isEmpty());
            QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-REC. ERROR - RECORD FILE!"));
        }
    }

    // Declining to overwrite starts nothing and leaves the file as it was.
    void overwriteDeclined() {
        writeAll(recordPath, "an earlier recording\r\n");
        popups.answer = false;
        setUpRecording(RecPolled, 5, 0.02);
        setValue(forms().recorder.RECSTATUS, QString("before"));
        record();
        QCOMPARE(popups.asked, QStringList{"ATTENTION !|File already exist - overwrite ?"});
        QCOMPARE(readAll(recordPath), QByteArray("an earlier recording\r\n"));
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("before"));
        QVERIFY(forms().recorder.CBTNStartRecord->isEnabled());
    }

    // A sample count of 0 writes the header only and completes, even with an
    // increment of 0, which would otherwise sample at once.
    void zeroSamples_data() {
        QTest::addColumn<double>("increment");
        QTest::newRow("increment 1 s") << 1.0;
        QTest::newRow("increment 0") << 0.0;
    }
    void zeroSamples() {
        QFETCH(double, increment);
        writeAll(recordPath, "old");
        setUpRecording(RecPolled, 0, increment);
        record();
        QCOMPARE(linesOf(readAll(recordPath)).size(), 7);
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-RECORDER COMPLETED!"));
    }

    // Stopped within its first increment: nothing was asked for, the header
    // stays.
    void stoppedWithinTheFirstIncrement() {
        setUpRecording(RecPolled, 5, 2.0);
        QTimer::singleShot(100, [] { forms().recorder.PICBTNStopRecord->click(); });
        record();
        QCOMPARE(sequence(fx.sim->requests()), QStringList{"0/0"});
        QCOMPARE(linesOf(readAll(recordPath)).size(), 7);
        QCOMPARE(forms().recorder.RECSTATUS->text(), QString("DATA-RECORDER STOPPED!"));
    }

    // Closing the main window during a recording ends it: the rows so far
    // stay, the settings are written and the port is closed.
    void closingTheWindowEndsTheRecording() {
        programPaths().appini_pathname = fx.dir.filePath("VA-Zaror.ini");
        setUpRecording(RecPolled, 50, 0.02);
        afterRows([](int n) {
            if (n == 2) CC_PANEL(forms().mainPanel, EVENT_CLOSE);
        });
        record();
        shell().closing = false;
        const QList<QByteArray> written = rows();
        QVERIFY(written.size() >= 2 && written.size() <= 3);
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(written[i], rowOf(recorderFrames[i]));
        QVERIFY(QFile::exists(programPaths().appini_pathname));
        QVERIFY(sensor().portClosed());
        QCOMPARE(recorder().end, RecEnd::Stopped);
    }

    // The statistics of a recording against the rows in the file, with the
    // band the live displays evaluate, and the figures that are not defined
    // shown as a dash.
    void statistics_data() {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("hardwareMode");
        QTest::addColumn<int>("tolerance"); // Upper- and Lower-Tolerance
        QTest::addColumn<int>("band");      // half width of the band in force; 0 none
        QTest::addColumn<int>("reported");  // the sensor's band of the last measurement frame
        QTest::newRow("twenty samples, band of +-100 pixels") << 20 << 0 << 100 << 100 << 50;
        QTest::newRow("band the sensor sets (Hardware-Mode 1)") << 20 << 1 << 100 << 50 << 50;
        QTest::newRow("Hardware-Mode 3 before any measurement") << 20 << 3 << 100 << 100 << 0;
        QTest::newRow("no tolerance band") << 20 << 0 << 0 << 0 << 50;
        QTest::newRow("one sample") << 1 << 0 << 100 << 100 << 50;
    }
    void statistics() {
        QFETCH(int, samples);
        QFETCH(int, hardwareMode);
        QFETCH(int, tolerance);
        QFETCH(int, band);
        QFETCH(int, reported);
        sensor().parameter.para0[TeachValue] = 2048;
        sensor().parameter.para0[HardwareMode] = uint16_t(hardwareMode);
        sensor().parameter.para0[UpperTolerance] = uint16_t(tolerance);
        sensor().parameter.para0[LowerTolerance] = uint16_t(tolerance);
        sensor().live.tol = uint16_t(reported);
        sensor().parameter.umSlope = 2048; // 2 um per pixel
        sensor().parameter.umOffset = 32767 + 10;
        setUpRecording(RecPolled, samples, 0.0);
        record();
        RecStats um, px;
        for (const QByteArray& row : rows()) {
            const QList<QByteArray> v = row.trimmed().split('\t');
            px.add(v[0].toDouble());
            um.add(v[4].toDouble());
        }
        const auto pxBand =
            band ? std::optional(pixelBand(2048, band, band)) : std::optional<ToleranceBand>();
        const auto umBand = pxBand ? std::optional(micrometreBand(*pxBand, 2048, 32777)) : pxBand;
        auto shows = [](const QLineEdit* field, std::optional<double> expected) {
            const QString text = field->text();
            if (!expected) return text == QString("\u2014");
            return qAbs(text.toDouble() - *expected) <= 0.01 * qMax(1.0, qAbs(*expected));
        };
        QCOMPARE(forms().recorder.PXCOUNT->text(), QString::number(samples));
        QVERIFY(shows(forms().recorder.PXMEAN, px.mean()));
        QVERIFY(shows(forms().recorder.PXSDEV, px.standardDeviation()));
        QVERIFY(shows(forms().recorder.PXRANGE, px.range()));
        QVERIFY(shows(forms().recorder.PXPP, px.pp(pxBand)));
        QVERIFY(shows(forms().recorder.PXPPK, px.ppk(pxBand)));
        QVERIFY(shows(forms().recorder.PXCP, px.cp(pxBand)));
        QVERIFY(shows(forms().recorder.PXCPK, px.cpk(pxBand)));
        QVERIFY(shows(forms().recorder.UMMEAN, um.mean()));
        QVERIFY(shows(forms().recorder.UMMIN, um.minimum()));
        QVERIFY(shows(forms().recorder.UMMAX, um.maximum()));
        QVERIFY(shows(forms().recorder.UMPP, um.pp(umBand)));
        QVERIFY(shows(forms().recorder.UMPPK, um.ppk(umBand)));
        QVERIFY(shows(forms().recorder.UMCP, um.cp(umBand)));
        QVERIFY(shows(forms().recorder.UMCPK, um.cpk(umBand)));
        QCOMPARE(forms().recorder.UMSDEV->text() == QString("\u2014"), samples < 2);
        QCOMPARE(forms().recorder.PXCP->text() == QString("\u2014"), samples < 2 || !band);
    }

    // Each capability figure carries its formula in its tooltip, also once the
    // panels' help has been gathered into tooltips.
    void capabilityFormulas() {
        const Ui::RecorderPanel& f = forms().recorder;
        const QString overall = "s: overall sample standard deviation";
        const QString within = "average moving range / d2 (1.128)";
        const QString spread = "(USL \u2212 LSL) / 6 ";
        const QString centred = "min(USL \u2212 x\u0304, x\u0304 \u2212 LSL) / 3 ";
        const struct {
            QList<QLineEdit*> fields;
            QString formula;
            QString sigma;
        } figures[] = {{{f.UMPP, f.PXPP}, "Pp = " + spread + "s", overall},
                       {{f.UMPPK, f.PXPPK}, "Ppk = " + centred + "s", overall},
                       {{f.UMCP, f.PXCP}, "Cp = " + spread + "\u03c3", within},
                       {{f.UMCPK, f.PXCPK}, "Cpk = " + centred + "\u03c3", within}};
        for (const auto& figure : figures)
            for (QLineEdit* field : figure.fields) {
                QVERIFY2(field->toolTip().startsWith(figure.formula),
                         qPrintable(field->objectName()));
                QVERIFY2(field->toolTip().contains(figure.sigma), qPrintable(field->objectName()));
            }
    }
};

QTEST_MAIN(TstRecorder)
#include "tst_recorder.moc"
