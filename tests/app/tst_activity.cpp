// SPDX-License-Identifier: GPL-3.0-or-later
// One activity at a time: which sensor commands are enabled while RUN,
// VIDEO, an X-FLASH write or a recording holds the line, and after an
// activity when the start-up refused the sensor. Driven through the panels
// against the simulated sensor.
#include "answereddialogs.h"
#include "fileutil.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/popups.h"
#include "recorder/recorder.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace {
struct Command {
    const char* label;
    QWidget* control;
};
// Every control that starts an exchange of its own with the sensor (Stop
// always stays enabled).
std::vector<Command> commands() {
    const PanelForms& f = forms();
    return {
        {"Run", f.main.BTNRun},
        {"Video", f.main.BTNVideo},
        {"Get", f.main.BTNGet},
        {"Send", f.main.BTNSend},
        {"Reset", f.main.ButtonReset},
        {"Teach", f.para2.ButtonTeach},
        {"Save threshold", f.para2.CBTNSaveThreshold},
        {"Start", f.recorder.CBTNStartRecord},
        {"X-FLASH", f.calib.WriteXFLASH},
        {"Step 1", f.calib.CheckStep1},
    };
}

QStringList enabledCommands() {
    QStringList enabled;
    for (const Command& c : commands())
        if (c.control->isEnabled()) enabled << c.label;
    if (!forms().main.BTNStop->isEnabled()) enabled << "Stop dimmed";
    return enabled;
}

void click(QAbstractButton* button) {
    button->click();
}

const QStringList kIdle = {"Save threshold", "Start", "X-FLASH", "Step 1"};
} // namespace

class TstActivity : public QObject {
    Q_OBJECT
    SimFixture fx;
    AnsweredDialogs answers;
    std::unique_ptr<QObject> watcher;

    // Calls act from the event loop, as a click would come in, once the
    // sensor has taken the first request with this command.
    void onFirstRequest(uint16_t command, std::function<void()> act) {
        auto done = std::make_shared<bool>(false);
        connect(fx.sim.get(), &SensorSim::requestReceived, watcher.get(), [=](const QByteArray& r) {
            if (*done || requestWord(r, 2) != command) return;
            *done = true;
            QTimer::singleShot(0, act);
        });
    }

    void record() {
        setValue(forms().recorder.DROPrs232mode, 0);
        setValue(forms().recorder.NUMsample, 1);
        setValue(forms().recorder.NUMinctime, 0.05);
        click(forms().recorder.CBTNStartRecord);
        QVERIFY(sleepUntil([] { return !recorder().recording; }, Timer() + 30));
    }

    void writeXFlash() {
        sensor().geometry.hwtype = 400; // the 1024-word table
        answers.path = fx.dir.filePath("XF-LINEAR.DAT");
        writeAll(answers.path, QByteArray("0\n").repeated(1024));
        click(forms().calib.WriteXFLASH);
    }

  private slots:
    void init() {
        fx.start();
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        renewRecorder();
        programPaths().rec_fname = fx.dir.filePath("RECORD.DAT");
        programPaths().proj_dir = fx.dir.path();
        answers = AnsweredDialogs{};
        setPopupSeam(&answers);
        watcher = std::make_unique<QObject>();
        // The idle panels of an identified sensor, with the service controls
        // open and the threshold in AUTO mode.
        sensor().accepted = true;
        dimSensorCommands(false);
        setValue(forms().para2.DROPvthdmode, 1);
        dimSaveThreshold();
        forms().calib.WriteXFLASH->setVisible(true);
        forms().calib.WriteXFLASH->setEnabled(true);
        forms().calib.CheckStep1->setEnabled(true);
        fx.sim->clearRequests();
    }
    void cleanup() {
        watcher.reset();
        setPopupSeam(nullptr);
        fx.stop();
    }

    // While an activity runs only what the run itself lets go out between
    // two requests (Send, Reset, Teach) and the calibration's controls,
    // whose left click ends a run, stay enabled; nothing during VIDEO, an
    // X-FLASH write or a recording. Afterwards the sensor commands are
    // enabled only for a sensor the start-up accepted.
    void enabledCommandsFollowTheActivity_data() {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<QStringList>("after");
        const QStringList all =
            QStringList{"Run", "Video", "Get", "Send", "Reset", "Teach"} + kIdle;
        QTest::newRow("RUN") << "run" << true << QStringList{"Send", "Reset", "Teach", "Step 1"}
                             << all;
        QTest::newRow("VIDEO") << "video" << true << QStringList{} << all;
        QTest::newRow("X-FLASH write") << "x-flash" << true << QStringList{}
                                       << (all.mid(0, 7) + QStringList{"Start", "Step 1"});
        QTest::newRow("recording") << "recording" << true << QStringList{} << all;
        QTest::newRow("recording, sensor refused")
            << "recording" << false << QStringList{} << kIdle;
        QTest::newRow("recorder's Stop, sensor refused")
            << "recorder stop" << false << QStringList{} << kIdle;
    }
    void enabledCommandsFollowTheActivity() {
        QFETCH(QString, activity);
        QFETCH(bool, accepted);
        QFETCH(QStringList, during);
        QFETCH(QStringList, after);
        if (!accepted) {
            sensor().accepted = false;
            dimSensorCommands(true); // as the start-up leaves a refused sensor
        }
        QStringList seen = {"nothing seen"};
        const auto look = [&seen] { seen = enabledCommands(); };
        if (activity == "run" || activity == "video") {
            onFirstRequest(activity == "run" ? CmdMeasure : CmdBlock, [look] {
                look();
                click(forms().main.BTNStop);
            });
            click(activity == "run" ? forms().main.BTNRun : forms().main.BTNVideo);
            QVERIFY(untilIdle(sensor()));
        } else if (activity == "x-flash") {
            onFirstRequest(CmdWriteXFlash, look);
            writeXFlash();
            QCOMPARE(sensor().status, QString("X-FLASH Data successfully written!"));
        } else if (activity == "recording") {
            onFirstRequest(CmdRecorder, look);
            record();
            QCOMPARE(recorder().end, RecEnd::Completed);
        } else {
            seen.clear();
            click(forms().recorder.PICBTNStopRecord);
        }
        QCOMPARE(seen, during);
        QCOMPARE(enabledCommands(), after);
    }
};

QTEST_MAIN(TstActivity)
#include "tst_activity.moc"
