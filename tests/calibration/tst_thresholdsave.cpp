// SPDX-License-Identifier: GPL-3.0-or-later
// SAVE V-THD against the simulated sensor: the save request for the RAM and
// the EEPROM target, the read-back of the stored curve, the confirmation
// declined, a sensor that does not answer the save, and a late answer after
// a time-out.
#include "calibration/thresholdsave.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QTimer>

namespace {
struct Confirm : PopupSeam {
    bool answer = true;
    QStringList asked;
    void message(const QString&, const QString&) override {}
    bool confirm(const QString& title, const QString& text) override {
        asked << title + "|" + text;
        return answer;
    }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return {};
    }
};

const QStringList kReadBack{"9/0", "9/64", "9/128", "9/192"};
} // namespace

class TstThresholdSave : public QObject {
    Q_OBJECT
    SimFixture fx;
    Confirm popups;
    QString whileWaiting; // the status line while the save's answer was due

    void save() {
        forms().para2.CBTNSaveThreshold->setEnabled(true);
        forms().para2.CBTNSaveThreshold->click();
    }
    // AUTO mode at 55 %, the given target, and a PC curve unlike any stored one.
    void prepare(int target) {
        setValue(forms().para2.DROPvthdmode, 1);
        setValue(forms().para2.SLIDEVideoThreshold, 55);
        setValue(forms().para2.THDSOURCE, target - 1);
        sensor().video.thdArrayDYN.fill(321);
        sensor().video.thdArrayEE.fill(7);
        forms().main.GRAPHVideo->setVisible(false);
        forms().main.GRAPHRaw->setVisible(true);
    }

  private slots:
    void init() {
        fx.start();
        SimFixture::openIdentified();
        fx.sim->clearRequests();
        popups = Confirm{};
        setPopupSeam(&popups);
        whileWaiting.clear();
        connect(fx.sim.get(), &SensorSim::requestReceived, this, [this](const QByteArray& r) {
            if (requestWord(r, 2) == CmdSaveThreshold)
                QTimer::singleShot(100, [this] { whileWaiting = forms().main.STATUSLINE->text(); });
        });
    }
    void cleanup() {
        setPopupSeam(nullptr);
        fx.stop();
    }

    // The percentage travels as the argument and the target as word 0; the
    // sensor's curve of that target is read back and shown.
    void savesAndReadsBack_data() {
        QTest::addColumn<int>("target");
        QTest::newRow("RAM") << int(RAM);
        QTest::newRow("EEPROM") << int(EEPROM);
    }
    void savesAndReadsBack() {
        QFETCH(int, target);
        prepare(target);
        fx.sim->setReplyDelay(300);
        const auto otherCurve = fx.sim->model().thresholdCurves[target == RAM ? 1 : 0];
        save();
        QCOMPARE(popups.asked, QStringList{"ATTENTION!|Laser-Light measureing section must be "
                                           "uncovered!"});
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(sequence(requests), QStringList{"13/55"} + kReadBack);
        std::array<uint16_t, 15> saveWords{};
        saveWords[0] = uint16_t(target);
        QCOMPARE(dataWords(requests[0]), saveWords);
        for (int i = 1; i < 5; ++i)
            QCOMPARE(requestWord(requests[i], 6), uint16_t(target));
        QCOMPARE(whileWaiting, QString("Reset Max/Min values..."));
        const auto& stored = fx.sim->model().thresholdCurves[target - 1];
        QCOMPARE(sensor().video.thdArrayEE, stored);
        QVERIFY(stored != otherCurve);
        QCOMPARE(fx.sim->model().thresholdCurves[target == RAM ? 1 : 0], otherCurve);
        QCOMPARE(sensor().parameter.para1[VideoThdAuto], uint16_t(55));
        QVERIFY(!forms().main.GRAPHVideo->isHidden());
        QVERIFY(forms().main.GRAPHRaw->isHidden());
    }

    // The outcome of the save request: the success text names the EEPROM for
    // both targets.
    void saveRequestTellsTheOutcome_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("status");
        QTest::newRow("RAM") << int(RAM) << true << "Auto video-threshold saved in EEPROM!";
        QTest::newRow("EEPROM") << int(EEPROM) << true << "Auto video-threshold saved in EEPROM!";
        QTest::newRow("no answer") << int(EEPROM) << false << "Timeout-RS-232...";
    }
    void saveRequestTellsTheOutcome() {
        QFETCH(int, target);
        QFETCH(bool, answered);
        QFETCH(QString, status);
        fx.sim->setSilent(!answered);
        QCOMPARE(ActivateAutoThdSave(40, uint16_t(target)), 0);
        QCOMPARE(forms().main.STATUSLINE->text(), status);
        QCOMPARE(sequence(fx.sim->requests()), QStringList{"13/40"});
    }

    // After a time-out the save request first lets the line settle; its own
    // time-out still counts from the request, so an answer 1.3 s after it is
    // taken.
    void lateAnswerAfterATimeOutIsTaken() {
        sensor().timeouts.reply = LinkTimeouts{}.reply; // the delays below are set against it
        fx.sim->setSilent(true);
        ActivateAutoThdSave(40, EEPROM);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout-RS-232..."));
        fx.sim->setSilent(false);
        fx.sim->setReplyDelay(1300);
        ActivateAutoThdSave(40, EEPROM);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Auto video-threshold saved in EEPROM!"));
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"13/40", "13/40"}));
    }

    // Declining changes nothing but the graph shown.
    void declined() {
        prepare(EEPROM);
        popups.answer = false;
        save();
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(sensor().video.thdArrayEE[0], uint16_t(7));
        QVERIFY(!forms().main.GRAPHVideo->isHidden());
    }

    // No answer to the save: the time-out is told and the read-back still
    // runs, showing what the sensor holds; a sensor that answers nothing at
    // all leaves the PC's automatic curve in the view.
    void saveTimesOut_data() {
        QTest::addColumn<bool>("readBackAnswered");
        QTest::newRow("save unanswered, read-back answered") << true;
        QTest::newRow("sensor silent") << false;
    }
    void saveTimesOut() {
        QFETCH(bool, readBackAnswered);
        prepare(EEPROM);
        SensorSim* sim = fx.sim.get();
        connect(sim, &SensorSim::requestReceived, this, [=](const QByteArray& r) {
            sim->setSilent(!readBackAnswered || requestWord(r, 2) == CmdSaveThreshold);
        });
        const auto storedBefore = sim->model().thresholdCurves[1];
        save();
        QCOMPARE(sequence(sim->requests()).mid(0, 2), (QStringList{"13/55", "9/0"}));
        if (readBackAnswered)
            QCOMPARE(sensor().video.thdArrayEE, storedBefore);
        else
            QCOMPARE(sensor().video.thdArrayEE, sensor().video.thdArrayDYN);
    }
};

QTEST_MAIN(TstThresholdSave)
#include "tst_thresholdsave.moc"
