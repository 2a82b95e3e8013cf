// SPDX-License-Identifier: GPL-3.0-or-later
#include "calstate.h"

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/renewable.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QTimer>

#include <memory>

namespace {
// Long enough for a measurement frame already on its way to arrive.
constexpr double kRunSettle = 0.2;

// Sleeps in the event loop while a frame on its way arrives; the receive
// callback takes it, and the next request starts from an empty queue.
void settle() {
    sensor().clock().pause(kRunSettle);
}
} // namespace

CalibrationState& calibration() {
    return currentObject<CalibrationState>();
}

CalibrationState& renewCalibration() {
    return renewObject<CalibrationState>();
}

bool calibrationRequest(uint16_t command, uint16_t argument, const QString& waiting) {
    Session& session = sensor();
    if (session.admit(SensorRequest::Calibration) == CommandResult::Busy) return false;
    const ActivityScope calibrating(session, Activity::Calibration);
    if (session.exchange({command, argument}, {},
                         [&session, &waiting](int) { session.showStatus(waiting); }) == RX_ANSWER)
        return true;
    sensor().showStatus(sensor().status);
    return false;
}

void stopMeasurementRun() {
    sensor().requestStop();
    settle();
}

namespace {
// The calibration's run has ended: the clicks made during it take their turn.
void calibrationRunEnded() {
    calibration().runLive = false;
    if (calibration().afterRun.empty()) return;
    // A run stopped while its request was out still gets one more answer;
    // it must not meet the request of the action.
    settle();
    // An action may start a run of its own, which then keeps the clicks made
    // during it.
    std::vector<std::function<void()>> actions;
    actions.swap(calibration().afterRun);
    for (const auto& action : actions)
        action();
}
} // namespace

void startCalibrationRun() {
    if (sensor().line.stop_flag != STOP_STOPPED) return;
    calibration().runLive = true;
    Session& session = sensor();
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended =
        QObject::connect(&session, &Session::activityChanged, &session, [ended](Activity activity) {
            if (activity != Activity::Idle) return;
            QObject::disconnect(*ended);
            // Once the run has finished its ending.
            QTimer::singleShot(0, calibrationRunEnded);
        });
    if (session.PushRUN() == CommandResult::Accepted) return;
    // Refused: no run to wait for.
    QObject::disconnect(*ended);
    calibration().runLive = false;
}

void afterCalibrationRun(std::function<void()> action) {
    if (!calibration().runLive) {
        action();
        return;
    }
    // Also when no left click came first (a commit raised by code).
    sensor().requestStop();
    calibration().afterRun.push_back(std::move(action));
}

void dimAcceptButtons() {
    forms().calib.ButtonAcceptObject1->setEnabled(false);
    forms().calib.ButtonAcceptObject2->setEnabled(false);
}

void dimFitAndSave() {
    forms().calib.ButtonDoFit->setEnabled(false);
    forms().calib.ButtonSaveCalValues->setEnabled(false);
}

void resetStepBoxes(bool enabled) {
    for (QCheckBox* box : {forms().calib.CheckStep1, forms().calib.CheckStep2}) {
        setValue(box, false);
        box->setEnabled(enabled);
    }
}

void clearCalibrationSteps() {
    calibration().flagstep1 = calibration().flagstep2 = 0;
    calibration().calib_flag = 0;
}

void showScaleInForce() {
    setValue(forms().calib.SLOPE, umPerPixel(sensor().parameter));
    setValue(forms().calib.OFFSET, umOffsetMicrometres(sensor().parameter));
}
