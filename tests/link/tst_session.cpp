// SPDX-License-Identifier: GPL-3.0-or-later
// A session on the simulated sensor with no window at all: this program links
// the link, the platform's serial services and the core, and no widget.
#include "link/recording.h"
#include "link/sensorcommands.h"
#include "link/session.h"
#include "link/xflashwrite.h"
#include "modes.h"
#include "platform/appdir.h"
#include "platform/serial.h"
#include "requests.h"
#include "sensorsim.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(SensorRequest)

namespace {
const QStringList kBlocks{"9/0", "9/64", "9/128", "9/192"};
const QStringList kFullStartUp = QStringList{"0/0", "5/0", "7/0", "10/0", "2/0", "2/1"} + kBlocks;

// Time that runs twenty times faster than the system's, so that a time-out of
// the link passes in a twentieth of its time.
class FastClock : public Clock {
  public:
    static constexpr double kFactor = 20;
    double now() const override { return Timer() * kFactor; }
    bool sleepUntil(const std::function<bool()>& done, double deadline) const override {
        return ::sleepUntil(done, deadline / kFactor);
    }
    int milliseconds(double seconds) const override {
        return Clock::milliseconds(seconds / kFactor);
    }
};
// Makes request on session as a front end would; true when it was refused.
bool refused(Session& session, SensorRequest request) {
    const auto busy = [](CommandResult result) { return result == CommandResult::Busy; };
    switch (request) {
    case SensorRequest::Run:
        return busy(session.PushRUN());
    case SensorRequest::Video:
        return busy(session.PushVIDEO());
    case SensorRequest::Get:
        return busy(session.getBothSets(RAM));
    case SensorRequest::Send:
        return busy(session.sendBothSets(RAM));
    case SensorRequest::Reset:
        return busy(resetAnalogExtremes(session));
    case SensorRequest::Teach:
        return busy(teachSetpoint(session));
    case SensorRequest::ThresholdSave:
        return busy(saveVideoThreshold(session, 50, RAM));
    case SensorRequest::Recording: {
        Recording recording(session, {RecPolled, 0.02, 5});
        recording.start();
        return recording.end() == RecEnd::Refused;
    }
    case SensorRequest::XFlashWrite:
        return busy(writeLinTable(session, std::vector<uint16_t>(256, 0x7FFF)));
    case SensorRequest::Calibration:
        break;
    }
    return false;
}

// The commands an activity sends of its own.
std::set<uint16_t> ownCommands(Activity activity) {
    switch (activity) {
    case Activity::Run:
        return {CmdMeasure};
    case Activity::Video:
        return {CmdMeasure, CmdBlock};
    case Activity::Recording:
        return {CmdRecorder};
    default:
        return {};
    }
}
} // namespace

class TstSession : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SensorSim>> sims;

    SensorSim& bindSensor(int port) {
        sims.push_back(std::make_unique<SensorSim>());
        QString error;
        if (!sims.back()->start(&error) || !sims.back()->bind(dir.path(), port, &error))
            qFatal("simulator: %s", qPrintable(error));
        return *sims.back();
    }

  private slots:
    void init() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
    }
    void cleanup() {
        for (int port = 1; port <= 2; ++port)
            CloseCom(port);
        sims.clear();
    }

    // The whole start-up runs on a session alone and reports through signals.
    void startUpWithoutWindow() {
        SensorSim& sim = bindSensor(1);
        Session session;
        QSignalSpy identified(&session, &Session::sensorIdentified);
        QSignalSpy received(&session, &Session::parametersReceived);
        QSignalSpy report(&session, &Session::linkReportChanged);
        QCOMPARE(session.InitRS232(1, 1), 0);
        QCOMPARE(session.InitRS232DataExchange(), 1);
        QCOMPARE(sequence(sim.requests()), kFullStartUp);
        QVERIFY(session.accepted);
        QVERIFY(session.identity.startsWith("ORVAN-QM"));
        QCOMPARE(identified.count(), 1);
        QCOMPARE(received.count(), 1);
        QCOMPARE(session.report.condition, LinkCondition::Connected);
        QVERIFY(report.count() >= 1);
        QCOMPARE(session.parameter.para0, sim.model().ram[0]);
    }

    // RUN delivers measurement frames as signals and gives the line back
    // when stopped; its activity is announced at start and end.
    void runDeliversMeasurements() {
        bindSensor(1);
        Session session;
        QCOMPARE(session.InitRS232(1, 1), 0);
        QSignalSpy activity(&session, &Session::activityChanged);
        int frames = 0;
        connect(&session, &Session::measurementReceived, this, [&] {
            if (++frames == 20) session.requestStop();
        });
        session.PushRUN();
        QCOMPARE(session.activity(), Activity::Run); // the call returned at once
        QVERIFY(untilIdle(session));
        QCOMPARE(frames, 20);
        QCOMPARE(session.activity(), Activity::Idle);
        QCOMPARE(activity.count(), 2);
        QCOMPARE(activity.at(0).at(0).value<Activity>(), Activity::Run);
        QCOMPARE(session.status, QString("Data-Transfer Stopped!"));
    }

    // Two sensors on two ports, each with its own session, neither seeing
    // the other's frames.
    void twoSessionsTwoSensors() {
        SensorSim& first = bindSensor(1);
        SensorSim& second = bindSensor(2);
        second.setFirmwareVersion(311);
        Session a, b;
        QCOMPARE(a.InitRS232(1, 1), 0);
        QCOMPARE(b.InitRS232(2, 1), 0);
        QCOMPARE(a.InitRS232DataExchange(), 1);
        QCOMPARE(b.InitRS232DataExchange(), 1);
        QCOMPARE(sequence(first.requests()), kFullStartUp);
        QCOMPARE(sequence(second.requests()), kFullStartUp);
        QCOMPARE(b.geometry.softversion, uint16_t(311));
        QVERIFY(a.geometry.softversion != b.geometry.softversion);

        // Both measure at the same time, a RUN on one and a VIDEO on the other.
        int measured = 0, profiles = 0;
        connect(&a, &Session::measurementReceived, this, [&] { ++measured; });
        connect(&b, &Session::profileReceived, this, [&] { ++profiles; });
        a.PushRUN();
        b.PushVIDEO();
        QVERIFY(sleepUntil([&] { return measured >= 10 && profiles >= 3; }, Timer() + 30));
        QCOMPARE(a.activity(), Activity::Run);
        QCOMPARE(b.activity(), Activity::Video);
        a.requestStop();
        b.requestStop();
        QVERIFY(untilIdle(a) && untilIdle(b));
        QCOMPARE(a.status, QString("Data-Transfer Stopped!"));
        QCOMPARE(b.status, QString("Data-Transfer Stopped!"));
    }

    // One activity holds the line: a RUN asked for during a VIDEO is refused
    // and sends nothing; after the VIDEO has ended it starts.
    void oneActivityAtATime() {
        SensorSim& sim = bindSensor(1);
        Session session;
        QCOMPARE(session.InitRS232(1, 1), 0);
        session.PushVIDEO();
        session.PushRUN();
        QCOMPARE(session.activity(), Activity::Video);
        QVERIFY(!session.begin(Activity::XFlash));
        session.requestStop(); // the VIDEO cycle runs to its end
        QVERIFY(untilIdle(session));
        QCOMPARE(sequence(sim.requests()), (QStringList{"8/0", "9/0", "9/64", "9/128", "9/192"}));
        connect(&session, &Session::measurementReceived, &session,
                [&session] { session.requestStop(); });
        session.PushRUN();
        QCOMPARE(session.activity(), Activity::Run);
        QVERIFY(untilIdle(session));
        QCOMPARE(sequence(sim.requests()).mid(5), QStringList{"8/0"});
    }

    // During VIDEO, a recording and an X-FLASH write the session refuses
    // every request, says which transfer holds the line and sends nothing;
    // during RUN it takes the exchanges that go out between two of the
    // run's requests (Send, Reset, Teach), ends the run for a Get, and
    // refuses a second activity.
    void requestsDuringAnActivity_data() {
        QTest::addColumn<Activity>("activity");
        QTest::addColumn<SensorRequest>("request");
        QTest::addColumn<QString>("refusal"); // empty: the request goes out
        const std::pair<const char*, SensorRequest> requests[] = {
            {"Run", SensorRequest::Run},
            {"Video", SensorRequest::Video},
            {"Get", SensorRequest::Get},
            {"Send", SensorRequest::Send},
            {"Reset", SensorRequest::Reset},
            {"Teach", SensorRequest::Teach},
            {"threshold save", SensorRequest::ThresholdSave},
            {"recording", SensorRequest::Recording},
            {"X-FLASH write", SensorRequest::XFlashWrite},
        };
        const std::tuple<const char*, Activity, QString> activities[] = {
            {"VIDEO", Activity::Video, "VIDEO mode holds the line - request refused!"},
            {"recording", Activity::Recording,
             "The Data-Recorder holds the line - request refused!"},
            {"X-FLASH write", Activity::XFlash,
             "The X-FLASH write holds the line - request refused!"},
            {"RUN", Activity::Run, "RUN mode holds the line - request refused!"},
        };
        const std::set<SensorRequest> insideRun = {SensorRequest::Get, SensorRequest::Send,
                                                   SensorRequest::Reset, SensorRequest::Teach};
        for (const auto& [activityName, activity, refusal] : activities)
            for (const auto& [requestName, request] : requests) {
                const bool goesOut = activity == Activity::Run && insideRun.count(request);
                QTest::addRow("%s, %s", activityName, requestName)
                    << activity << request << (goesOut ? QString() : refusal);
            }
    }
    void requestsDuringAnActivity() {
        QFETCH(Activity, activity);
        QFETCH(SensorRequest, request);
        QFETCH(QString, refusal);
        SensorSim& sim = bindSensor(1);
        Session session;
        QCOMPARE(session.InitRS232(1, 1), 0);
        Recording recording(session, {RecPolled, 0.02, 60000});
        QSignalSpy measured(&session, &Session::measurementReceived);
        if (activity == Activity::Run) {
            QCOMPARE(session.PushRUN(), CommandResult::Accepted);
            QVERIFY(sleepUntil([&] { return measured.count() >= 3; }, Timer() + 30));
        }
        if (activity == Activity::Video) QCOMPARE(session.PushVIDEO(), CommandResult::Accepted);
        if (activity == Activity::Recording) recording.start();
        if (activity == Activity::XFlash) QVERIFY(session.begin(Activity::XFlash)); // as the window
        QCOMPARE(session.activity(), activity);

        QCOMPARE(refused(session, request), !refusal.isEmpty());
        const QStringList requests = sequence(sim.requests());
        const Activity after = session.activity();
        const QString shown = session.status;
        session.requestStop();
        session.end(Activity::XFlash);
        QVERIFY(untilIdle(session));

        if (!refusal.isEmpty()) {
            QCOMPARE(shown, refusal);
            QCOMPARE(after, activity);
            const std::set<uint16_t> own = ownCommands(activity);
            for (const QByteArray& r : sim.requests())
                QVERIFY2(own.count(requestWord(r, 2)),
                         qPrintable(sequence(sim.requests()).join(' ')));
        } else if (request == SensorRequest::Get) {
            // The run ended first, its line quiet: a dummy frame, then the two sets.
            QCOMPARE(after, Activity::Idle);
            const qsizetype dummy = requests.lastIndexOf("0/0");
            QVERIFY(dummy > 0);
            QCOMPARE(requests.mid(dummy, 3), (QStringList{"0/0", "2/0", "2/1"}));
            QCOMPARE(requests.mid(dummy).filter("8/").size(), 0);
        } else {
            QCOMPARE(after, Activity::Run); // the run goes on after the exchange
            const uint16_t command = request == SensorRequest::Send    ? CmdWriteRam
                                     : request == SensorRequest::Reset ? CmdResetAnalog
                                                                       : CmdTeach;
            QVERIFY(requests.filter(QRegularExpression(QString("^%1/").arg(command))).size() >= 1);
        }
    }

    // The reply time-out is counted on the session's clock.
    void timeOutOnTheSessionsClock() {
        SensorSim& sim = bindSensor(1);
        sim.setSilent(true);
        FastClock clock;
        Session session(&clock);
        QCOMPARE(session.InitRS232(1, 1), 0);
        const double start = clock.now();
        QCOMPARE(session.CheckComLine(), int(ECHO_TIMEOUT));
        QVERIFY(clock.now() - start >= session.timeouts.reply);
        QCOMPARE(session.status, QString("Timeout-RS-232..."));

        // A RUN on a silent line ends by its reply timer, on the same clock.
        session.PushRUN();
        QVERIFY(untilIdle(session, session.timeouts.reply / FastClock::kFactor + 5));
        QCOMPARE(session.line.stop_flag, int(STOP_TIMEOUT));
        QCOMPARE(session.status, QString("Timeout RS232 Line!"));
    }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
