// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "core/recordfile.h"
#include "core/viewmodel.h"
#include "platform/serial.h"

// Sets a session up and keeps its bookkeeping: which activity holds the line, which requests may
// go out, the status texts, and the copying between frame words and decoded values. A command
// passes admit, which accepts it or shows a refusal naming the current holder; an activity is
// taken with begin, directly or through an ActivityScope, and given back with end. The copy
// methods share pp, so they decode whatever was put there last.
Session::Session(const Clock* clock, QObject* parent)
    : QObject(parent), clock_(clock ? clock : &systemClock()) {
    for (int i = 0; i < 256; ++i)
        geometry.xArray[i] = 4.0 * i;
    // Fills the threshold lines from the default parameter block and geometry, both already
    // initialised as members.
    resetVideoArrays(parameter.para1[VideoThdFix]);
    deviceCheck_.setInterval(kDeviceCheckMs);
    connect(&deviceCheck_, &QTimer::timeout, this, &Session::checkForDevice);
    connect(&portEvents(), &PortEvents::vanished, this, &Session::onPortVanished);
}

Session::~Session() {
    // The port's receive callback points at this session.
    if (!portClosed()) removeReceiveCallback();
}

namespace {
// The activities the command buttons show; the short ones (a start-up, a
// teach, a calibration request, a threshold save) leave them as they are.
bool shownInCommands(Activity activity) {
    switch (activity) {
    case Activity::Run:
    case Activity::Video:
    case Activity::Recording:
    case Activity::XFlash:
        return true;
    default:
        return false;
    }
}
} // namespace

void Session::setActivity(Activity activity) {
    // Worked out before activity_ changes, so leaving a shown activity counts too: Run to Idle
    // refreshes the commands, StartUp to Idle does not.
    const bool shown = shownInCommands(activity) || shownInCommands(activity_);
    activity_ = activity;
    emit activityChanged(activity);
    if (shown) emit commandStatesChanged();
}

bool Session::begin(Activity activity) {
    if (activity_ != Activity::Idle) return false;
    setActivity(activity);
    return true;
}

void Session::end(Activity activity) {
    // The comparison protects a newer holder: end(Run) while Video is in progress changes nothing.
    if (activity_ == activity) setActivity(Activity::Idle);
}

namespace {
// Activities that hold the line for themselves: a request between two of
// their own would meet a block reply, a recorder frame or an X-FLASH answer.
bool holdsLineAlone(Activity activity) {
    return activity == Activity::Video || activity == Activity::Recording ||
           activity == Activity::XFlash;
}

// The exchanges that may run inside another activity; the others start an
// activity of their own.
bool runsInsideAnActivity(SensorRequest request) {
    switch (request) {
    case SensorRequest::Get:
    case SensorRequest::Send:
    case SensorRequest::Reset:
    case SensorRequest::Teach:
    case SensorRequest::Calibration:
        return true;
    default:
        return false;
    }
}
} // namespace

bool Session::admits(SensorRequest request) const {
    if (activity_ == Activity::Idle) return true;
    // During Run a Teach passes but a request outside the list is refused; during Video even a Get
    // is refused.
    return !holdsLineAlone(activity_) && runsInsideAnActivity(request);
}

CommandResult Session::admit(SensorRequest request) {
    if (admits(request)) return CommandResult::Accepted;
    showStatus(refusalText(activity_));
    return CommandResult::Busy;
}

QString refusalText(Activity activity) {
    QString holder;
    switch (activity) {
    case Activity::Run:
        holder = QStringLiteral("RUN mode");
        break;
    case Activity::Video:
        holder = QStringLiteral("VIDEO mode");
        break;
    case Activity::Recording:
        holder = QStringLiteral("The Data-Recorder");
        break;
    case Activity::XFlash:
        holder = QStringLiteral("The X-FLASH write");
        break;
    default:
        // Covers the short activities too, so a request refused during Calibration reads "Another
        // transfer holds the line - request refused!".
        holder = QStringLiteral("Another transfer");
        break;
    }
    return QStringLiteral("%1 holds the line - request refused!").arg(holder);
}

ActivityScope::ActivityScope(Session& session, Activity activity)
    : session_(session), activity_(activity), begun_(session.begin(activity)) {}

ActivityScope::~ActivityScope() {
    // A scope opened inside another activity has begun_ false and leaves the outer one in place,
    // even when both name the same activity.
    if (begun_) session_.end(activity_);
}

void Session::showStatusLine(const QString& text) {
    emit statusShown(text.left(kStatusMax), false);
}

void Session::showStatus(const QString& text) {
    status = text.left(kStatusMax);
    emit statusShown(status, false);
}

void Session::showLinkStatus(const QString& text) {
    status = text.left(kStatusMax);
    emit statusShown(status, true);
}

void Session::CopyVarsToPP(int set) {
    packSet(parameter, set, pp);
}

void Session::CopyPPtoVars(int set) {
    unpackSet(parameter, set, pp);
}

void Session::CopyPPtoRAW36() {
    live.Ledge = pp[0];
    live.Redge = pp[1];
    live.Mvalue = pp[2];
    // pp[4] is the high word: pp[4] = 1 and pp[3] = 5 give 65541. Without the cast the shift would
    // be done in signed int and overflow for high words from 0x8000.
    live.umValue = (uint32_t(pp[4]) << 16) + pp[3];
    // Goes to the parameter block, not to live, so each decoded measurement frame overwrites the
    // teach value held in set 0.
    parameter.para0[TeachValue] = pp[5];
    live.tol = pp[6];
    live.edcnt = pp[7];
    live.mvstart = pp[8];
    live.mvend = pp[9];
    live.slopeL = pp[10];
    live.anaMax = pp[11];
    live.anaMin = pp[12];
    live.instate = pp[13];
    live.videoMax = pp[14];
    live.slopeR = pp[15];
}

void Session::CopyPPtoRAW18() {
    // A recorder frame refreshes only the fields below; the others, such as tol and the analog
    // extremes, keep their earlier values.
    const RecordSample sample = recorderSample(pp);
    live.Mvalue = sample.Mvalue;
    live.Ledge = sample.Ledge;
    live.Redge = sample.Redge;
    live.umValue = sample.umValue;
    live.edcnt = sample.edcnt;
    live.helpvar = pp[6];
}

void Session::resetVideoArrays(uint16_t videoThdFix) {
    // Clears the whole structure first, so a profile already read is lost along with both curves.
    video = VideoArrays{};
    const uint16_t level = thresholdLevel(geometry.ADCMAX, videoThdFix);
    video.thdArray.fill(level);
    video.thdArrayEE.fill(level);
}
