// SPDX-License-Identifier: GPL-3.0-or-later
// The distance calibration of firmware 313 against the simulated sensor:
// the request sequence with the panel after each step, the toggle off on a
// distance-correcting sensor, time-outs, the service controls and discard.
#include "calfixture.h"

#include "calibration/calpanel.h"
#include "calibration/distance.h"
#include "params/panelvalues.h"
#include "views/sensor.h"

#include <QPlainTextEdit>

using namespace calfx;

namespace {
// The step controls in one line: each check box "on"/"off" and "+"/"-"
// for enabled/dimmed, then the buttons' "+"/"-".
QString steps() {
    QString s;
    const Ui::CalibPanel& calib = forms().calib;
    for (QCheckBox* box : {calib.CheckStep1, calib.CheckStep2})
        s += (box->isChecked() ? "on" : "off") + QString(box->isEnabled() ? "+ " : "- ");
    for (QPushButton* b : {calib.ButtonAcceptObject1, calib.ButtonAcceptObject2, calib.ButtonDoFit,
                           calib.ButtonSaveCalValues, calib.CALIBFURTHER})
        s += b->isEnabled() ? "+" : "-";
    return s;
}

// With the mouse, as the operator does it.
void doubleClickActionText() {
    auto* box = forms().calib.TBOXcalibaction;
    QTest::mouseDClick(box->viewport(), Qt::RightButton);
}

// The service controls shown and the distance toggle switched on.
void distanceToggleOn() {
    doubleClickActionText();
    forms().calib.TOGBTN_DivCorrection->click();
}

QString stepLabel() {
    return forms().calib.CheckStep1->text();
}
} // namespace

class TstDistance : public QObject {
    Q_OBJECT
    CalFixture fx;

  private slots:
    void init() {
        fx.startCalibration();
        sensor().geometry.softversion = kDistanceFirmware;
        sensor().parameter.para0[EvalMode] = 1;
        setValue(forms().para1.DROPevalmode, 1);
    }
    void cleanup() { fx.stopCalibration(); }

    // Toggle on: step 1, accept 1, step 2, accept 2, save; the sensor gets
    // arguments 1, 3, 1, 4, 5 and the panel opens each next step only.
    void sequence() {
        distanceToggleOn();
        QCOMPARE(stepLabel(), QString("DISTANCE-1"));
        QCOMPARE(steps(), QString("off+ off+ -----"));
        fx.measureObject(0, 241);
        QCOMPARE(commands(fx.sim->requests()), (QStringList{"14/1", "14/3"}));
        QCOMPARE(statusLine(), QString("Calibration stopped successfully!"));
        QCOMPARE(steps(), QString("off- off+ ----+"));
        fx.measureObject(1, 662);
        QCOMPARE(commands(fx.sim->requests()), (QStringList{"14/1", "14/3", "14/1", "14/4"}));
        QCOMPARE(steps(), QString("off+ off- ---++"));
        forms().calib.ButtonSaveCalValues->click();
        QCOMPARE(commands(fx.sim->requests()),
                 (QStringList{"14/1", "14/3", "14/1", "14/4", "14/5"}));
        QCOMPARE(statusLine(), QString("Calibration data saved successfully!"));
        QCOMPARE(steps(), QString("off+ off+ -----"));
        QCOMPARE(calibration().calib_flag, 0);
        QCOMPARE(calibration().flagstep1 + calibration().flagstep2, 0);
        // The distance activation leaves Eval-Mode alone.
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), 1);
    }

    // Toggle off on a distance-correcting sensor: the activation is still
    // the distance one, the accepts take diameter points and the fit runs,
    // but the save stores the distance calibration, not the line.
    void toggleOffOnDistanceSensor() {
        fx.measureObject(0, 241);
        fx.measureObject(1, 662);
        QCOMPARE(calibration().pixel, (std::array<double, 2>{241, 662}));
        forms().calib.ButtonDoFit->click();
        forms().calib.ButtonSaveCalValues->click();
        QCOMPARE(commands(fx.sim->requests()), (QStringList{"14/1", "14/1", "14/5"}));
        QVERIFY(!forms().calib.SLOPELEFT->isHidden());
    }

    // A silent sensor at one step: the time-out text; an activation leaves
    // the steps as they were and starts no run, the other steps reset the
    // buttons so that the sequence can start again.
    void timeOuts_data() {
        QTest::addColumn<int>("silentArgument");
        QTest::addColumn<QString>("after");
        QTest::newRow("activation") << 1 << "on+ off+ +---+";
        QTest::newRow("accept") << 3 << "off- off+ ----+";
        QTest::newRow("save") << 5 << "off+ off+ -----";
        QTest::newRow("stop") << 0 << "off+ off+ -----";
    }
    void timeOuts() {
        QFETCH(int, silentArgument);
        QFETCH(QString, after);
        SensorSim* sim = fx.sim.get();
        fx.beforeAnswer([sim, silentArgument](const QByteArray& r) {
            sim->setSilent(requestWord(r, 2) == CmdDistanceCal &&
                           requestWord(r, 4) == silentArgument);
        });
        distanceToggleOn();
        if (silentArgument == 1) {
            forms().calib.CheckStep1->click();
            const QList<QByteArray> requests = sim->requests();
            QVERIFY(!std::any_of(requests.begin(), requests.end(), isMeasurement));
        } else {
            fx.measureObject(0, 241);
        }
        if (silentArgument == 5) {
            fx.measureObject(1, 662);
            forms().calib.ButtonSaveCalValues->click();
        }
        if (silentArgument == 0) forms().calib.DiscardCalibration->click();
        QCOMPARE(statusLine(), QString("Timeout-RS-232..."));
        QCOMPARE(steps(), after);
        QCOMPARE(calibration().calib_flag, silentArgument == 0 || silentArgument == 5 ? 0 : 1);
    }

    // The right double-click on the action text shows the X-FLASH button and,
    // on a distance-correcting sensor only, the distance toggle; a second one
    // hides both.
    void serviceControls_data() {
        QTest::addColumn<int>("firmware");
        QTest::newRow("firmware 310") << 310;
        QTest::newRow("firmware 313") << 313;
    }
    void serviceControls() {
        QFETCH(int, firmware);
        sensor().geometry.softversion = uint16_t(firmware);
        doubleClickActionText();
        QVERIFY(!forms().calib.WriteXFLASH->isHidden());
        QVERIFY(forms().calib.WriteXFLASH->isEnabled());
        QCOMPARE(!forms().calib.TOGBTN_DivCorrection->isHidden(), firmware == 313);
        QCOMPARE(!forms().calib.TOGBTN_DivCorrection->isEnabled(), firmware != 313);
        doubleClickActionText();
        for (QPushButton* b : {forms().calib.WriteXFLASH, forms().calib.TOGBTN_DivCorrection}) {
            QVERIFY(b->isHidden());
            QVERIFY(!b->isEnabled());
        }
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // Discard with the toggle on stops the distance calibration (also during
    // its run), hides the service controls and puts the panel into the
    // layout the CCD-CALIBRATION-MODE switch asks for; that switch selects
    // the distance correction on firmware 313 only.
    void discard_data() {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("stepsDimmed");
        QTest::newRow("313, switch off") << 313 << false << "DIAMETER-1" << false;
        QTest::newRow("313, switch on") << 313 << true << "DISTANCE-1" << true;
        QTest::newRow("310, switch on (CCD gain)") << 310 << true << "DIAMETER-1" << false;
    }
    void discard() {
        QFETCH(int, firmware);
        QFETCH(bool, switchOn);
        QFETCH(QString, label);
        QFETCH(bool, stepsDimmed);
        forms().calibPanel->show();
        distanceToggleOn();
        sensor().geometry.softversion = uint16_t(firmware);
        setValue(forms().calib.BINSWopmode, switchOn ? 1 : 0);
        auto clicked = std::make_shared<bool>(false);
        fx.onRequest([clicked](const QByteArray& r) {
            if (!isMeasurement(r) || *clicked) return;
            *clicked = true;
            forms().calib.DiscardCalibration->click();
        });
        forms().calib.CheckStep1->click();
        fx.untilRunEnded();
        QCOMPARE(commands(fx.sim->requests()).last(), QString("14/0"));
        QCOMPARE(statusLine(), QString("Calibration stopped successfully!"));
        QVERIFY(!forms().calib.TOGBTN_DivCorrection->isChecked());
        QVERIFY(forms().calib.TOGBTN_DivCorrection->isHidden());
        QVERIFY(forms().calib.WriteXFLASH->isHidden());
        QCOMPARE(stepLabel(), label);
        QCOMPARE(!forms().calib.CheckStep1->isEnabled(), stepsDimmed);
        QCOMPARE(!forms().calib.CheckStep2->isEnabled(), stepsDimmed);
        QVERIFY(forms().calibPanel->isVisibleTo(
            forms().mainPanel)); // the distance stop stays on this panel
    }

    // Only points 3 and 4 exist; another is refused before anything is sent.
    void acceptRefusesOtherPoints() {
        QCOMPARE(AcceptDistanceCalibration(5), 0);
        QCOMPARE(statusLine(), QString("Save-Calib: pset not valid!"));
        QVERIFY(fx.sim->requests().isEmpty());
    }
};

QTEST_MAIN(TstDistance)
#include "tst_distance.moc"
