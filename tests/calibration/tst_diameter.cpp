// SPDX-License-Identifier: GPL-3.0-or-later
// The diameter calibration against the simulated sensor through the serial
// line: the worked example byte for byte in either order of the objects,
// discard from every state, time-outs, refused fits and the further button.
#include "calfixture.h"

#include "calibration/calpanel.h"
#include "calibration/diameter.h"
#include "views/sensor.h"

#include <QWidget>

using namespace calfx;

namespace {
// The worked example: 7960 and 21960 µm measured at 241 and 662 pixels.
constexpr double kSlope = (21960.0 - 7960.0) / (662.0 - 241.0);
constexpr double kIntercept = 7960.0 - 241.0 * kSlope;
// trunc(slope x 1024) and trunc(intercept + 32767).
constexpr uint16_t kUmSlope = 34052, kUmOffset = 32712;

void showCalibrationPanel() {
    SetCtrlVal(pPA, PA::TOGGBTN_Para1, 0);
    SetCtrlVal(pPA, PA::TOGGBTN_Calib, 1);
    pPara1->hide();
    pCalib->show();
}

void setEvalMode(int mode) {
    sensor().parameter.para0[EvalMode] = uint16_t(mode);
    SetCtrlVal(pPara1, PARA1::DROPevalmode, mode);
}

bool dimmed(const char* name) {
    return CtrlDimmed(pCalib, name);
}
} // namespace

class TstDiameter : public QObject {
    Q_OBJECT
    CalFixture fx;

    void acceptBoth() {
        fx.measureObject(0, 241);
        fx.measureObject(1, 662);
    }
    void acceptBothAndFit() {
        acceptBoth();
        button(CALIB::ButtonDoFit)->click();
    }

  private slots:
    void init() {
        fx.startCalibration();
        setEvalMode(1);
        showCalibrationPanel();
    }
    void cleanup() { fx.stopCalibration(); }

    // Activation shows the sensor's scale and sets Eval-Mode 2; the fit goes
    // through both objects; the store request carries um-Slope and um-Offset
    // truncated, low words first; the fields then show the sensor's answer
    // and Eval-Mode is back.
    void workedExample_data() {
        QTest::addColumn<bool>("object2First");
        QTest::newRow("object 1 first") << false;
        QTest::newRow("object 2 first") << true;
    }
    void workedExample() {
        QFETCH(bool, object2First);
        fx.sim->model().ram[1][11] = 2048;  // 2 µm per pixel ...
        fx.sim->model().ram[1][13] = 32867; // ... and 100 µm offset in force
        const int first = object2First ? 1 : 0;
        fx.measureObject(first, first == 0 ? 241 : 662);
        QCOMPARE(GetCtrlInt(pPara1, PARA1::DROPevalmode), 2);
        QCOMPARE(GetCtrlVal(pCalib, CALIB::SLOPE).toDouble(), 2.0);
        QCOMPARE(GetCtrlVal(pCalib, CALIB::OFFSET).toDouble(), 100.0);
        const char* firstBox = first == 0 ? CALIB::CheckStep1 : CALIB::CheckStep2;
        QVERIFY(dimmed(firstBox));
        QCOMPARE(GetCtrlInt(pCalib, firstBox), 0);
        QVERIFY(dimmed(CALIB::ButtonDoFit));
        fx.measureObject(1 - first, first == 0 ? 662 : 241);
        QCOMPARE(cal.pixel, (std::array<double, 2>{241, 662}));
        QCOMPARE(cal.umeter, (std::array<double, 2>{7960, 21960}));

        button(CALIB::ButtonDoFit)->click();
        QVERIFY(qAbs(GetCtrlVal(pCalib, CALIB::FITSLOPE).toDouble() - kSlope) < 1e-4);
        QVERIFY(qAbs(GetCtrlVal(pCalib, CALIB::FITINTERCEPT).toDouble() - kIntercept) < 1e-2);
        QVERIFY(dimmed(CALIB::ButtonDoFit));
        QVERIFY(!dimmed(CALIB::ButtonSaveCalValues));

        button(CALIB::ButtonSaveCalValues)->click();
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(commands(requests), (QStringList{"12/1", "12/1", "12/2"}));
        QCOMPARE(dataWords(requests.last()), (std::array<uint16_t, 15>{kUmSlope, 0, kUmOffset, 0}));
        QCOMPARE(statusLine(), QString("New Calibration values activated in RAM!"));
        QCOMPARE(GetCtrlVal(pCalib, CALIB::SLOPE).toDouble(), kUmSlope / 1024.0);
        QCOMPARE(GetCtrlVal(pCalib, CALIB::OFFSET).toDouble(), double(kUmOffset) - 32767);
        QCOMPARE(sensor().parameter.umSlope, uint32_t(kUmSlope));
        QCOMPARE(GetCtrlInt(pPara1, PARA1::DROPevalmode), 1);
        QCOMPARE(sensor().parameter.para0[EvalMode], uint16_t(1));
        for (const char* name :
             {CALIB::CheckStep1, CALIB::CheckStep2, CALIB::ButtonAcceptObject1,
              CALIB::ButtonAcceptObject2, CALIB::ButtonDoFit, CALIB::ButtonSaveCalValues})
            QVERIFY2(dimmed(name), name);
        QCOMPARE(cal.calib_flag, 1);
    }

    // Discard stops the calibration from wherever the operator is, also in
    // the middle of a measurement run; Eval-Mode comes back only when an
    // activation had set it.
    void discardFromEveryState_data() {
        QTest::addColumn<int>("state"); // 0 idle ... 5 saved
        QTest::addColumn<QStringList>("before");
        QTest::newRow("idle") << 0 << QStringList{};
        QTest::newRow("activated, run going") << 1 << QStringList{"12/1"};
        QTest::newRow("object 1 accepted") << 2 << QStringList{"12/1"};
        QTest::newRow("both accepted") << 3 << QStringList{"12/1", "12/1"};
        QTest::newRow("fitted") << 4 << QStringList{"12/1", "12/1"};
        QTest::newRow("saved") << 5 << QStringList{"12/1", "12/1", "12/2"};
    }
    void discardFromEveryState() {
        QFETCH(int, state);
        QFETCH(QStringList, before);
        if (state == 1) {
            auto clicked = std::make_shared<bool>(false);
            fx.onRequest([clicked](const QByteArray& r) {
                if (!isMeasurement(r) || *clicked) return;
                *clicked = true;
                button(CALIB::DiscardCalibration)->click();
            });
            button(CALIB::CheckStep1)->click();
        } else {
            if (state >= 2) fx.measureObject(0, 241);
            if (state >= 3) fx.measureObject(1, 662);
            if (state >= 4) button(CALIB::ButtonDoFit)->click();
            if (state >= 5) button(CALIB::ButtonSaveCalValues)->click();
            auto waiting = std::make_shared<QString>();
            fx.beforeAnswer([waiting](const QByteArray&) { *waiting = statusLine(); });
            button(CALIB::DiscardCalibration)->click();
            QCOMPARE(*waiting, QString("Reset Max/Min values..."));
        }
        QCOMPARE(commands(fx.sim->requests()), before + QStringList{"12/0"});
        QCOMPARE(statusLine(), QString("Calibration stopped successfully!"));
        QCOMPARE(GetCtrlInt(pPara1, PARA1::DROPevalmode), 1);
        QCOMPARE(sensor().parameter.para0[EvalMode], uint16_t(1));
        for (const char* name :
             {CALIB::ButtonAcceptObject1, CALIB::ButtonAcceptObject2, CALIB::ButtonDoFit,
              CALIB::ButtonSaveCalValues, CALIB::CALIBFURTHER})
            QVERIFY2(dimmed(name), name);
        for (const char* box : {CALIB::CheckStep1, CALIB::CheckStep2}) {
            QVERIFY(!dimmed(box));
            QCOMPARE(GetCtrlInt(pCalib, box), 0);
        }
        QCOMPARE(GetCtrlVal(pCalib, CALIB::FITSLOPE).toDouble(), 0.0);
        QCOMPARE(cal.calib_flag, 0);
        QCOMPARE(cal.flagstep1 + cal.flagstep2, 0);
        QVERIFY(!pCalib->isVisibleTo(pPA));
        QVERIFY(pPara1->isVisibleTo(pPA));
        QCOMPARE(GetCtrlInt(pPA, PA::TOGGBTN_Para1), 1);
        QCOMPARE(GetCtrlInt(pPA, PA::TOGGBTN_Calib), 0);
        QVERIFY(!CtrlVisible(pCalib, CALIB::WriteXFLASH));
    }

    // A silent sensor: the time-out text, and the panel as the step before,
    // apart from the closing steps of save and stop.
    void timeOuts_data() {
        QTest::addColumn<int>("step"); // 0 activation, 1 save, 2 stop
        QTest::newRow("activation") << 0;
        QTest::newRow("save") << 1;
        QTest::newRow("stop") << 2;
    }
    void timeOuts() {
        QFETCH(int, step);
        if (step == 1) acceptBothAndFit();
        if (step == 2) fx.measureObject(0, 241);
        const char* steps[] = {CALIB::CheckStep1, CALIB::CheckStep2, CALIB::ButtonAcceptObject1,
                               CALIB::ButtonAcceptObject2, CALIB::ButtonDoFit};
        QList<bool> stepsDimmed;
        for (const char* name : steps)
            stepsDimmed << dimmed(name);
        fx.sim->setSilent(true);
        fx.sim->clearRequests();
        const char* clicked[] = {CALIB::CheckStep1, CALIB::ButtonSaveCalValues,
                                 CALIB::DiscardCalibration};
        button(clicked[step])->click();
        QCOMPARE(statusLine(), QString("Timeout-RS-232..."));
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(commands(requests).size(), 1);
        QVERIFY(!std::any_of(requests.begin(), requests.end(), isMeasurement));
        // Eval-Mode stays as the activation left it: 2, or 1 when none was answered.
        QCOMPARE(GetCtrlInt(pPara1, PARA1::DROPevalmode), step == 0 ? 1 : 2);
        if (step == 0) {
            QCOMPARE(GetCtrlInt(pCalib, CALIB::CheckStep1), 1);
            QVERIFY(!dimmed(CALIB::ButtonAcceptObject1));
            QCOMPARE(GetCtrlVal(pCalib, CALIB::SLOPE).toDouble(), 1.0);
        } else if (step == 1) {
            QVERIFY(dimmed(CALIB::ButtonSaveCalValues));
            for (int i = 0; i < 5; ++i)
                QCOMPARE(dimmed(steps[i]), stepsDimmed[i]);
            QCOMPARE(cal.flagstep1 + cal.flagstep2, 2);
        } else {
            QVERIFY(!dimmed(CALIB::CheckStep1) && !dimmed(CALIB::CheckStep2));
            QCOMPARE(cal.flagstep1, uint16_t(0));
            QVERIFY(pPara1->isVisibleTo(pPA));
        }
    }

    // A line the sensor cannot hold is refused at the fit; nothing is sent.
    void refusedFitSendsNothing_data() {
        QTest::addColumn<double>("pixel2");
        QTest::addColumn<double>("umeter2");
        QTest::addColumn<QString>("text");
        QTest::newRow("same measured value")
            << 241.0 << 21960.0 << "Fit refused: both objects measured the same pixel value!";
        QTest::newRow("negative slope")
            << 100.0 << 21960.0 << "Fit refused: the larger reference measured fewer pixels!";
        QTest::newRow("intercept below -32767 um")
            << 242.0 << 50000.0 << "Fit refused: offset below -32767 µm!";
    }
    void refusedFitSendsNothing() {
        QFETCH(double, pixel2);
        QFETCH(double, umeter2);
        QFETCH(QString, text);
        cal.pixel = {241.0, pixel2};
        cal.umeter = {7960.0, umeter2};
        cal.flagstep1 = cal.flagstep2 = 1;
        SetCtrlDimmed(pCalib, CALIB::ButtonDoFit, false);
        button(CALIB::ButtonDoFit)->click();
        QCOMPARE(statusLine(), text);
        QVERIFY(dimmed(CALIB::ButtonSaveCalValues));
        // Even a save raised by code finds no line to send.
        CallCtrlCallback(Ctrl(pCalib, CALIB::ButtonSaveCalValues), EVENT_COMMIT);
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(statusLine(), QString("No fitted line to save!"));
    }

    // Further repeats the last activation after a save: the sensor is in
    // calibration mode again, the steps are open and the live value runs.
    void furtherActivatesAgain() {
        QVERIFY(dimmed(CALIB::CALIBFURTHER));
        acceptBothAndFit();
        QVERIFY(!dimmed(CALIB::CALIBFURTHER));
        button(CALIB::ButtonSaveCalValues)->click();
        fx.sim->clearRequests();
        fx.onRequest([](const QByteArray& r) {
            if (isMeasurement(r)) sensor().line.stop_flag = STOP_STOPPED;
        });
        button(CALIB::CALIBFURTHER)->click();
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(commands(requests), QStringList{"12/1"});
        QVERIFY(std::any_of(requests.begin(), requests.end(), isMeasurement));
        QVERIFY(!dimmed(CALIB::CheckStep1) && !dimmed(CALIB::CheckStep2));
        QCOMPARE(GetCtrlInt(pPara1, PARA1::DROPevalmode), 2);
    }
};

QTEST_MAIN(TstDiameter)
#include "tst_diameter.moc"
