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
// With these numbers the slope is 14000 / 421 = 33.2542 µm per pixel and the intercept 7960 - 241
// x 33.2542 = -54.25 µm.
constexpr double kIntercept = 7960.0 - 241.0 * kSlope;
// trunc(slope x 1024) and trunc(intercept + 32767).
constexpr uint16_t kUmSlope = 34052, kUmOffset = 32712;

// Puts the operator on the calibration panel with the parameter panel hidden, so that a discard
// has a visible change to undo: the tests check both toggles and both panels afterwards.
void showCalibrationPanel() {
    setValue(forms().main.TOGGBTN_Para1, false);
    setValue(forms().main.TOGGBTN_Calib, true);
    forms().para1Panel->hide();
    forms().calibPanel->show();
}

// The mode is held in the sensor's parameter set and in the panel's drop-down. Both are set
// together because the tests compare both after a save or a discard.
void setEvalMode(int mode) {
    sensor().parameter.para0[EvalMode] = uint16_t(mode);
    setValue(forms().para1.DROPevalmode, mode);
}

bool dimmed(const QWidget* control) {
    return !control->isEnabled();
}
} // namespace

// Qt Test runs the private slots as tests and takes the rows from the matching _data slot. The
// helpers above the slots stay outside that section so that they are not run as tests themselves.
class TstDiameter : public QObject {
    Q_OBJECT
    CalFixture fx;

    void acceptBoth() {
        fx.measureObject(0, 241);
        fx.measureObject(1, 662);
    }
    void acceptBothAndFit() {
        acceptBoth();
        forms().calib.ButtonDoFit->click();
    }

  private slots:
    // Runs before each data row. Eval-Mode starts at 1 because an activation sets 2, so the two
    // values tell whether the mode was changed and whether it was put back.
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
        // The scale is stored times 1024, so 2048 / 1024 gives the 2.0 expected in SLOPE.
        fx.sim->model().ram[1][11] = 2048;  // 2 µm per pixel ...
        // The offset is stored with 32767 added, so 32867 - 32767 gives the 100.0 expected in
        // OFFSET.
        fx.sim->model().ram[1][13] = 32867; // ... and 100 µm offset in force
        const int first = object2First ? 1 : 0;
        fx.measureObject(first, first == 0 ? 241 : 662);
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), 2);
        QCOMPARE(forms().calib.SLOPE->value(), 2.0);
        QCOMPARE(forms().calib.OFFSET->value(), 100.0);
        QCheckBox* firstBox = first == 0 ? forms().calib.CheckStep1 : forms().calib.CheckStep2;
        // An accepted object is unchecked and dimmed, and one point alone must not open the fit.
        QVERIFY(dimmed(firstBox));
        QVERIFY(!firstBox->isChecked());
        QVERIFY(dimmed(forms().calib.ButtonDoFit));
        fx.measureObject(1 - first, first == 0 ? 662 : 241);
        // The index belongs to the object, not to the order of measuring: entry 0 is object 1 in
        // both data rows.
        QCOMPARE(calibration().pixel, (std::array<double, 2>{241, 662}));
        QCOMPARE(calibration().umeter, (std::array<double, 2>{7960, 21960}));

        forms().calib.ButtonDoFit->click();
        // The expected values are fractions without an exact decimal form, so both comparisons
        // allow a small tolerance.
        QVERIFY(qAbs(forms().calib.FITSLOPE->value() - kSlope) < 1e-4);
        QVERIFY(qAbs(forms().calib.FITINTERCEPT->value() - kIntercept) < 1e-2);
        QVERIFY(dimmed(forms().calib.ButtonDoFit));
        QVERIFY(!dimmed(forms().calib.ButtonSaveCalValues));

        forms().calib.ButtonSaveCalValues->click();
        const QList<QByteArray> requests = fx.sim->requests();
        // One activation for each object, then the save. The fit adds no command, and commands()
        // leaves the measurement requests of the runs out.
        QCOMPARE(commands(requests), (QStringList{"12/1", "12/1", "12/2"}));
        // Slope and offset take two words each; both values fit in 16 bits, so the high words are
        // 0. The array's remaining words are zero-initialised, so the rest of the request's data
        // must be 0 too.
        QCOMPARE(dataWords(requests.last()), (std::array<uint16_t, 15>{kUmSlope, 0, kUmOffset, 0}));
        QCOMPARE(statusLine(), QString("New Calibration values activated in RAM!"));
        // The fields now show the stored values, not the fitted ones: 34052 / 1024 = 33.2539, and
        // 32712 - 32767 = -55 where the fit gave -54.25.
        QCOMPARE(forms().calib.SLOPE->value(), kUmSlope / 1024.0);
        QCOMPARE(forms().calib.OFFSET->value(), double(kUmOffset) - 32767);
        QCOMPARE(sensor().parameter.umSlope, uint32_t(kUmSlope));
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), 1);
        QCOMPARE(sensor().parameter.para0[EvalMode], uint16_t(1));
        const Ui::CalibPanel& calib = forms().calib;
        // The list type is spelled out because check boxes and push buttons have different pointer
        // types, from which no common element type could be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 calib.CheckStep1, calib.CheckStep2, calib.ButtonAcceptObject1,
                 calib.ButtonAcceptObject2, calib.ButtonDoFit, calib.ButtonSaveCalValues})
            QVERIFY2(dimmed(w), qPrintable(w->objectName()));
        // A save leaves this flag at 1; it is the discard that brings it to 0.
        QCOMPARE(calibration().calib_flag, 1);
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
            // The handler stays registered after this block ends, so the flag is shared rather
            // than a local captured by reference. It limits the test to one discard even if more
            // measurement requests arrive.
            auto clicked = std::make_shared<bool>(false);
            fx.onRequest([clicked](const QByteArray& r) {
                if (!isMeasurement(r) || *clicked) return;
                *clicked = true;
                forms().calib.DiscardCalibration->click();
            });
            forms().calib.CheckStep1->click();
            fx.untilRunEnded();
        } else {
            // The states build on each other: state 4, for example, accepts both objects and fits,
            // but does not save.
            if (state >= 2) fx.measureObject(0, 241);
            if (state >= 3) fx.measureObject(1, 662);
            if (state >= 4) forms().calib.ButtonDoFit->click();
            if (state >= 5) forms().calib.ButtonSaveCalValues->click();
            auto waiting = std::make_shared<QString>();
            // The closing text overwrites this one, so the status line is captured just before the
            // sensor answers. The hook is set after the preparation and so records the discard
            // only.
            fx.beforeAnswer([waiting](const QByteArray&) { *waiting = statusLine(); });
            forms().calib.DiscardCalibration->click();
            QCOMPARE(*waiting, QString("Reset Max/Min values..."));
        }
        // Exactly one stop request follows whatever went before, even from idle, where nothing had
        // been activated.
        QCOMPARE(commands(fx.sim->requests()), before + QStringList{"12/0"});
        QCOMPARE(statusLine(), QString("Calibration stopped successfully!"));
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), 1);
        QCOMPARE(sensor().parameter.para0[EvalMode], uint16_t(1));
        const Ui::CalibPanel& calib = forms().calib;
        for (QPushButton* b : {calib.ButtonAcceptObject1, calib.ButtonAcceptObject2,
                               calib.ButtonDoFit, calib.ButtonSaveCalValues, calib.CALIBFURTHER})
            QVERIFY2(dimmed(b), qPrintable(b->objectName()));
        for (QCheckBox* box : {calib.CheckStep1, calib.CheckStep2}) {
            QVERIFY(!dimmed(box));
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(forms().calib.FITSLOPE->value(), 0.0);
        QCOMPARE(calibration().calib_flag, 0);
        QCOMPARE(calibration().flagstep1 + calibration().flagstep2, 0);
        // isVisibleTo() asks about visibility relative to the main panel, so the check does not
        // depend on the main panel being on the screen.
        QVERIFY(!forms().calibPanel->isVisibleTo(forms().mainPanel));
        QVERIFY(forms().para1Panel->isVisibleTo(forms().mainPanel));
        QVERIFY(forms().main.TOGGBTN_Para1->isChecked());
        QVERIFY(!forms().main.TOGGBTN_Calib->isChecked());
        QVERIFY(forms().calib.WriteXFLASH->isHidden());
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
        const Ui::CalibPanel& calib = forms().calib;
        // The save button is left out because a timed-out save dims it, while these five must keep
        // their state.
        QAbstractButton* const steps[] = {calib.CheckStep1, calib.CheckStep2,
                                          calib.ButtonAcceptObject1, calib.ButtonAcceptObject2,
                                          calib.ButtonDoFit};
        QList<bool> stepsDimmed;
        for (QAbstractButton* b : steps)
            stepsDimmed << dimmed(b);
        // The sensor goes silent only after the preparation, which needs its answers. Clearing the
        // requests leaves just those of the step under test.
        fx.sim->setSilent(true);
        fx.sim->clearRequests();
        // Indexed by the step column, so the order must match the rows: activation, save, stop.
        QAbstractButton* const clicked[] = {calib.CheckStep1, calib.ButtonSaveCalValues,
                                            calib.DiscardCalibration};
        clicked[step]->click();
        QCOMPARE(statusLine(), QString("Timeout-RS-232..."));
        const QList<QByteArray> requests = fx.sim->requests();
        // The unanswered command is sent once, without a retry, and no measurement run starts
        // behind it.
        QCOMPARE(commands(requests).size(), 1);
        QVERIFY(!std::any_of(requests.begin(), requests.end(), isMeasurement));
        // Eval-Mode stays as the activation left it: 2, or 1 when none was answered.
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), step == 0 ? 1 : 2);
        if (step == 0) {
            QVERIFY(forms().calib.CheckStep1->isChecked());
            QVERIFY(!dimmed(forms().calib.ButtonAcceptObject1));
            QCOMPARE(forms().calib.SLOPE->value(), 1.0);
        } else if (step == 1) {
            QVERIFY(dimmed(forms().calib.ButtonSaveCalValues));
            for (int i = 0; i < 5; ++i)
                QCOMPARE(dimmed(steps[i]), stepsDimmed[i]);
            QCOMPARE(calibration().flagstep1 + calibration().flagstep2, 2);
        } else {
            // The panel closes the calibration even though the stop was never answered.
            QVERIFY(!dimmed(forms().calib.CheckStep1) && !dimmed(forms().calib.CheckStep2));
            QCOMPARE(calibration().flagstep1, uint16_t(0));
            QVERIFY(forms().para1Panel->isVisibleTo(forms().mainPanel));
        }
    }

    // A line the sensor cannot hold is refused at the fit; nothing is sent.
    void refusedFitSendsNothing_data() {
        QTest::addColumn<double>("pixel2");
        QTest::addColumn<double>("umeter2");
        QTest::addColumn<QString>("text");
        // The pixel difference is 241 - 241 = 0, by which the slope would have to be divided.
        QTest::newRow("same measured value")
            << 241.0 << 21960.0 << "Fit refused: both objects measured the same pixel value!";
        // The slope would be 14000 / (100 - 241), about -99.3.
        QTest::newRow("negative slope")
            << 100.0 << 21960.0 << "Fit refused: the larger reference measured fewer pixels!";
        // One pixel apart, the slope is 42040 and the intercept 7960 - 241 x 42040 = -10123680, so
        // adding 32767 still leaves it negative.
        QTest::newRow("intercept below -32767 um")
            << 242.0 << 50000.0 << "Fit refused: offset below -32767 µm!";
    }
    void refusedFitSendsNothing() {
        QFETCH(double, pixel2);
        QFETCH(double, umeter2);
        QFETCH(QString, text);
        // The points are written straight into the calibration state, without measuring, so that
        // any request seen at the end could only come from the fit or the save.
        calibration().pixel = {241.0, pixel2};
        calibration().umeter = {7960.0, umeter2};
        calibration().flagstep1 = calibration().flagstep2 = 1;
        // click() does nothing on a disabled button, so the fit has to be enabled by hand here.
        forms().calib.ButtonDoFit->setEnabled(true);
        forms().calib.ButtonDoFit->click();
        QCOMPARE(statusLine(), text);
        QVERIFY(dimmed(forms().calib.ButtonSaveCalValues));
        // Even a save raised by code finds no line to send.
        CallCtrlCallback(forms().calib.ButtonSaveCalValues, EVENT_COMMIT);
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(statusLine(), QString("No fitted line to save!"));
    }

    // Further repeats the last activation after a save: the sensor is in
    // calibration mode again, the steps are open and the live value runs.
    void furtherActivatesAgain() {
        QVERIFY(dimmed(forms().calib.CALIBFURTHER));
        acceptBothAndFit();
        QVERIFY(!dimmed(forms().calib.CALIBFURTHER));
        forms().calib.ButtonSaveCalValues->click();
        // Drops the commands of the accepts and the save, so that the single 12/1 below is the one
        // sent by the further button.
        fx.sim->clearRequests();
        // Ends the live run at its first measurement request; untilRunEnded() below waits for that
        // end.
        fx.onRequest([](const QByteArray& r) {
            if (isMeasurement(r)) sensor().requestStop();
        });
        forms().calib.CALIBFURTHER->click();
        fx.untilRunEnded();
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(commands(requests), QStringList{"12/1"});
        QVERIFY(std::any_of(requests.begin(), requests.end(), isMeasurement));
        QVERIFY(!dimmed(forms().calib.CheckStep1) && !dimmed(forms().calib.CheckStep2));
        // The save had put Eval-Mode back to 1, so 2 shows that a new activation took place.
        QCOMPARE(forms().para1.DROPevalmode->currentIndex(), 2);
    }
};

// Supplies main() with the application object that the widgets need. The moc include has to follow
// the class because Q_OBJECT is used in a source file.
QTEST_MAIN(TstDiameter)
#include "tst_diameter.moc"
