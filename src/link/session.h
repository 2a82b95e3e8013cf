// SPDX-License-Identifier: GPL-3.0-or-later
// One session per sensor: it owns the serial port, the receive path, the
// parameter block and the frame words, the sensor's identity and geometry,
// its video arrays and live values, the link report and the one activity that
// holds the line. Front ends (the window, a command-line program) call its
// commands and observe it through its signals; it knows no widget.
//
// RUN and VIDEO are driven by the port and a reply timer: the call that
// starts them returns at once, each reply sends the next request, and the
// activity returns to Idle when they end. A single exchange (a Get, a Send,
// a calibration request) still waits for its reply inside the call that sent
// it, sleeping in the event loop: the sensor answers one request at a time,
// and the command's next step needs the reply.
#pragma once

#include "commandresult.h"
#include "connection.h"
#include "linkreport.h"

#include "core/codec.h"
#include "core/parameters.h"
#include "core/sensordata.h"
#include "platform/deadlinetimer.h"
#include "platform/events.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

constexpr int kBufferSize = 4096;
constexpr int kStatusMax = 72;    // status texts are cut to this length
constexpr int kVersionSize = 72;  // identity text bytes that count
constexpr int kMinFirmware = 310; // older firmware needs an older console
constexpr int kDeviceCheckMs = 500;
constexpr double kSetPause = 0.1;           // seconds between the two sets of a pair
constexpr double kBeforeGet = 0.05;         // seconds from the dummy frame to a Get
constexpr int kNotifyCountReached = 0x8000; // the serial event a receive callback asks for

// What holds the line; one at a time. Send, Reset and a Teach made during a
// RUN are no activities of their own: they go out between two requests of
// the run, which waits for them (RunHold). VIDEO, a recording and an X-FLASH
// write hold the line for themselves: the session refuses every request a
// front end makes while they run.
enum class Activity {
    Idle,
    StartUp,
    Run,
    Video,
    Recording,
    Teach,
    ThresholdSave,
    Calibration,
    XFlash,
    Closing
};

// Which queues a request empties before it is written.
enum class Flush { Both, InputOnly };

// A request: command, argument and data words (the frame words pp when
// none are given), and the queues emptied before it is written.
struct Request {
    uint16_t command = 0;
    uint16_t argument = 0;
    const std::array<uint16_t, 16>* words = nullptr;
    Flush flush = Flush::Both;
};

// What answers a request.
struct Expected {
    // RX_NONE: any frame; a frame kind: only a frame of that kind.
    int kind = RX_ANSWER;
    // Only an answer frame whose type word is the request's command.
    bool ownAnswer = false;
    // More than 0: the reply is this many raw bytes, read with the receive
    // callback removed.
    int rawBytes = 0;
    // On time-out the status becomes the link's time-out text.
    bool reportTimeOut = true;

    // A frame of kind (RX_NONE: any); a time-out leaves the status alone.
    static Expected quietly(int kind) { return {kind, false, 0, false}; }
    // Only the answer to the request's own command.
    static Expected answerToOwnCommand() { return {RX_ANSWER, true}; }
    // n raw bytes.
    static Expected rawReply(int n) { return {RX_NONE, false, n}; }
};

// The time-outs of the link, in seconds; tests shorten them.
struct LinkTimeouts {
    double reply = 1.5;      // from a request's write to its reply
    double stepPause = 0.05; // between the steps of the link start-up
};

// The receive path's buffers and the flags through which the receive callback
// talks to the code that waits for a reply.
struct LineState {
    std::array<uint8_t, kBufferSize> writeBuffer{};
    std::array<uint8_t, kBufferSize> readBuffer{};
    int rx_flag = RX_NONE;        // kind of the last received frame since it was cleared
    int graph_flag = 0;           // a received frame waits to be shown
    int frame_kind = 0;           // kind of the frame the receive callback last decoded into pp
    int stop_flag = STOP_STOPPED; // a StopFlag: how the transfer in progress is to end
    // When the last wait for a reply timed out (clock seconds); negative when
    // the line has been settled since.
    double timedOutAt = -1;
};

class Recording;
class Session;

// Holds a running RUN while a command makes its own exchanges between two of
// its requests (Send's two sets, Reset, Teach with its two Gets): a frame that
// arrives meanwhile sends no request. When the last hold ends the run asks
// again, or ends when it was stopped meanwhile. Outside a run it does nothing.
class RunHold {
  public:
    explicit RunHold(Session& session);
    ~RunHold();
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

  private:
    Session& session_;
};

// An activity for the length of a command: begun when the session is idle,
// ended with the scope. A command made inside another activity (a Teach
// during a RUN) runs as an exchange of that activity.
class ActivityScope {
  public:
    ActivityScope(Session& session, Activity activity);
    ~ActivityScope();
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

  private:
    Session& session_;
    Activity activity_;
    bool begun_;
};

class Session : public QObject {
    Q_OBJECT
  public:
    // The session reads the time from clock (the system's when null), which
    // must outlive it.
    explicit Session(const Clock* clock = nullptr, QObject* parent = nullptr);
    ~Session() override;

    // ---- State -------------------------------------------------------------
    Connection connection;
    LineState line;
    ParameterBlock parameter = defaultParameters();
    // Frame words: the data words of the next request and the words decoded
    // from the last received frame. Word 15 belongs to measurement frames only.
    FrameWords pp{};
    SensorGeometry geometry;
    VideoArrays video;
    LiveValues live;
    LinkTimeouts timeouts;
    // The firmware identity text, at most 72 characters.
    QString identity;
    // The latest progress or error text, at most 72 characters.
    QString status;
    LinkReport report;
    // Source of the VIDEO loop's block reads: 0 the live profile, otherwise
    // the stored threshold curve.
    uint16_t blockSource = 0;
    // Where the stored threshold curve is read from: RAM (1) or EEPROM (2).
    uint16_t thresholdSource = RAM;
    // The link start-up accepted the sensor: series, hardware description and
    // firmware; only then may the sensor commands be enabled.
    bool accepted = false;

    const Clock& clock() const { return *clock_; }
    double now() const { return clock_->now(); }
    int port() const { return connection.rs232port; }

    // ---- Activity ------------------------------------------------------------
    Activity activity() const { return activity_; }
    // Marks activity as running (Idle once it has ended).
    void setActivity(Activity activity);
    // Starts activity when the session is idle; false (nothing changes) while
    // another activity holds the line.
    bool begin(Activity activity);
    // Back to Idle when activity is the one in progress.
    void end(Activity activity);
    // Whether request may go out now. From idle every request may. VIDEO, a
    // recording and an X-FLASH write admit none: a request would land in
    // the middle of their replies. Any other activity admits the exchanges
    // that run inside it (Get, Send, Reset, Teach, a calibration request;
    // a Get ends a RUN first), never a second activity.
    bool admits(SensorRequest request) const;
    // Accepted when request may go out; otherwise Busy, and the status says
    // which activity holds the line. Every request of a front end passes here
    // before anything is written.
    CommandResult admit(SensorRequest request);
    // The front ends show anew which commands are enabled.
    void refreshCommandStates() { emit commandStatesChanged(); }

    // The operator's Stop (and every command that must have the line): a
    // RUN ends at once (after a hold on it), a VIDEO cycle at its end, other
    // transfers at their next check.
    void requestStop();

    // ---- Status --------------------------------------------------------------
    // Shows text (cut to 72 characters) in the status line only; status keeps
    // the outcome of the exchange that is under way.
    void showStatusLine(const QString& text);
    // Makes text (cut to 72 characters) the status and shows it.
    void showStatus(const QString& text);
    // As showStatus, also for the connection panel's status box.
    void showLinkStatus(const QString& text);

    // ---- Frame words and parameter block ----------------------------------------
    // Packs set 0 or 1 of the parameter block into pp, and back.
    void CopyVarsToPP(int set);
    void CopyPPtoVars(int set);
    // Decode pp into the live values: a measurement frame (and its teach value
    // into the parameter block), or a recorder frame.
    void CopyPPtoRAW36();
    void CopyPPtoRAW18();
    // Defaults; the threshold lines follow Video-Thd-Fix percent of ADCMAX.
    void resetVideoArrays(uint16_t videoThdFix);

    // ---- Port ------------------------------------------------------------------
    // Makes port at baudIndex the session's port, opens and configures it
    // for 36-byte frames and installs the receive callback; reports in the
    // status texts. The open result: 0 or more when
    // open, the negative code otherwise.
    int InitRS232(int port, int baudIndex);
    // Opens the port with the fixed line settings (8N1, 4096-byte queues).
    int openSensorPort(int port, int baudIndex);
    // Time-out, flushes, no handshake, receive callback for 36-byte frames,
    // on the session's port.
    void configureSensorPort();
    // Asks the sensor to change its baud rate to baudIndex (command 8) and
    // follows it; true when the port was opened again at the new rate. The
    // outcome is in status.
    bool changeBaudRate(int baudIndex);
    // True once the port can deliver nothing more (closed, or its device gone).
    bool portClosed() const;

    // ---- Requests and replies ------------------------------------------------------
    // The one exchange every request that waits for a reply goes through:
    // writes request (after a time-out the line first falls quiet), runs
    // afterWrite with the bytes written (a status text, a row to disk), then
    // sleeps in the event loop until the expected reply, the reply time-out
    // counted from the write, or the port's end. The kind received (RX_NONE
    // after a time-out), or for a raw reply the bytes waiting when it ended.
    int exchange(const Request& request, const Expected& expected,
                 const std::function<void(int written)>& afterWrite = {});
    // The same exchange without the wait, for a frame reply: writes request,
    // runs afterWrite and returns; replied follows from the event loop with
    // the kind received, or RX_NONE after the reply time-out or the port's
    // loss. One at a time, outside RUN and VIDEO.
    void post(const Request& request, const Expected& expected,
              std::function<void(int kind)> replied,
              const std::function<void(int written)>& afterWrite = {});
    // Builds the request in line.writeBuffer from command, argument and words[0..14].
    void FillTxBuf(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words);
    // Stores command and argument in the parameter block's header words, builds
    // the request, empties the queues named by flush and writes the 36 bytes;
    // returns the bytes written. Every request of the console goes out through
    // here. After a time-out it first lets the line fall quiet, so that a late
    // reply to an earlier request is never taken for the answer to this one.
    int writeFrame(uint16_t command, uint16_t argument, const std::array<uint16_t, 16>& words,
                   Flush flush = Flush::Both);
    // As writeFrame with the frame words pp, and clears rx_flag, so that only
    // the answer to this request can end the wait that follows.
    int writeRequest(uint16_t command, uint16_t argument);
    // Classifies the frame in line.readBuffer and decodes it into pp.
    int GetRxBuf36();
    // Takes the first frame waiting in the input queue by the receive rule
    // into line.readBuffer and pp and returns its kind (RX_NONE when no
    // whole frame waits); rest says whether what waits behind it is kept.
    int receiveFrame(RxRest rest);
    // Raises the flags the waits look at for a frame of this kind just taken.
    void noteReceived(int kind);
    // The receive callback for 36-byte frames; removed while a raw reply is read.
    void installReceiveCallback();
    void removeReceiveCallback();
    // The receive callback while the sensor streams recorder frames: every
    // frame waiting is taken, none discarded, for the sensor may have sent
    // the next one already. Recorder frames are queued in frames for their
    // rows; any other frame (the answer to a Send made meanwhile) is received
    // as usual. installReceiveCallback() ends it.
    void receiveEveryFrame(std::deque<FrameWords>* frames);
    // A wait for a reply gave up: the next request first lets the line fall quiet.
    void noteTimeOut();

    // ---- Link start-up -----------------------------------------------------------------
    // Sends command 0 with 34 zero bytes; 1 when all 36 bytes went out.
    int WriteDummyFrame();
    // Echo check (command 5): ECHO_OK, ECHO_WRONG or ECHO_TIMEOUT.
    int CheckComLine();
    // Reads the identity text (command 7); the bytes that were waiting.
    int GetVERSIONInfo();
    // Reads the hardware description (command 4); 1 when it was taken.
    int GetHARDWAREInfo();
    // Runs the whole start-up on the open port; 1 only when the sensor was
    // accepted and its hardware description read, 0 wrong echo or failure,
    // -1 time-out.
    int InitRS232DataExchange();

    // ---- Parameters ----------------------------------------------------------------------
    // target RAM, EEPROM or DATFILE (no frame: the front ends refresh). 1 when
    // the set arrived (always for DATFILE), 0 after a time-out.
    int PushGET(uint16_t target, uint16_t set);
    // target RAM or EEPROM; 1 when the sensor answered, 0 after a time-out.
    int PushSEND(uint16_t target, uint16_t set);
    // The Get: both sets, set 0 first, kSetPause apart, with a pause after
    // the second set too, before the front end shows them. A RUN ends first,
    // as the Get's left click ends it. Accepted when both answered, NoAnswer
    // when either did not, Busy (nothing sent) when refused.
    CommandResult getBothSets(uint16_t target);
    // Before a Get from the sensor: a transfer in progress is stopped, then
    // a dummy frame and 50 ms let the sensor fall quiet. Busy (nothing sent,
    // nothing stopped) while the Get is refused.
    CommandResult quietLineBeforeGet();
    // The Send: both sets, kSetPause apart; during a RUN between two of its
    // requests. Results as getBothSets.
    CommandResult sendBothSets(uint16_t target);

    // ---- Blocks, RUN and VIDEO -------------------------------------------------------------
    // Reads one block of 64 words at word offset `offset` (command 9) straight
    // from the receive queue; the receive callback is removed first. Source 0
    // fills adcbuf, any other source thdArrayEE. 1 when exactly 128 bytes arrived.
    int ReadData64(uint16_t offset, uint16_t source);
    // Reads the four blocks of a whole profile or curve, stopping after the
    // first that fails; true when all four arrived.
    bool readVideoBlocks(uint16_t source);
    // Reads the stored threshold curve from thresholdSource into thdArrayEE.
    void readStoredThreshold();
    // Start RUN or VIDEO; they go on until stopped or timed out, and the
    // activity returns to Idle when they have ended. Accepted when started,
    // Busy (nothing sent) while another activity holds the line.
    CommandResult PushRUN();
    CommandResult PushVIDEO();
    // Ends a transfer and reports how it ended.
    void PushSTOP();

    // ---- Link report --------------------------------------------------------------------
    // The sensor's model name ("ORVAN-QM-12") from its type row, else the
    // series part of its identity text.
    QString sensorModelName() const;
    // Notes the device a port was just opened on.
    void noteLinkDevice(int port);
    void reportConnected(long baud);
    void reportRefused(const QString& reason);
    void reportNotConnected(const QString& reason);

    // ---- Reconnect after unplug ----------------------------------------------------------
    // True while the session waits for its vanished device to come back.
    bool awaitingDevice() const { return deviceCheck_.isActive(); }
    void stopAwaitingDevice();

  signals:
    // The status line shows text; forLink: the connection panel's box too.
    void statusShown(const QString& text, bool forLink);
    void activityChanged(Activity activity);
    void commandStatesChanged();
    // The start-up accepted (true) or refused (false) the sensor's series.
    void commandsEnabled(bool enabled);
    // The hardware description was taken (the pixel count as reported).
    void sensorIdentified(uint16_t reportedPixels);
    // Both parameter sets are in the parameter block.
    void parametersReceived();
    // The sensor took set 1 of a Send (the pair's last): both sets are its own.
    void parametersSent();
    // The stored threshold curve was read into thdArrayEE.
    void storedThresholdRead();
    // A Get in AUTO threshold mode read the stored curve anew with the
    // parameters: the video graph shows it.
    void storedThresholdReloaded();
    // A measurement frame was decoded into the live values.
    void measurementReceived();
    // A whole video profile was read.
    void profileReceived();
    void linkReportChanged();
    // A Stop was asked for (requestStop).
    void stopRequested();
    // Recorder frames were queued by the streaming receive callback.
    void framesStreamed();
    // A recording on this session begins sampling: an observer may follow
    // its samples (Recording::sampleTaken) until it has finished.
    void recordingStarted(Recording* recording);
    // A message the operator must acknowledge.
    void attention(const QString& title, const QString& text);
    // The start-up found no sensor answering on port: the front end offers
    // the connection settings (echoResult: ECHO_WRONG or ECHO_TIMEOUT).
    void sensorNotFound(int port, int baudIndex, int echoResult);
    // A port was chosen for the link.
    void portChosen(int port);

  private:
    int exchangeHeld(const Request& request, const Expected& expected,
                     const std::function<void(int written)>& afterWrite);
    void settleLine();
    double quietTime() const;
    int waitUntil(const std::function<bool()>& received, double start);
    bool replyArrived(const Expected& expected, uint16_t command);
    int waitFrame(const Expected& expected, uint16_t command, double start);
    void endPost(int kind);
    int waitRawBytes(int n, double start);
    void dropBytes(int count);
    static void receiveCallback(int port, int events, void* session);
    static void receiveStreamed(int port, int events, void* session);
    bool acceptIdentity();
    void fetchSensorState();
    int identifySensor();
    bool readSet(uint16_t target, uint16_t set);
    void storeBlock(uint16_t offset, uint16_t source);
    void takeHardwareDescription(const uint8_t* frame);
    void setSamplePositions();
    void applyTypeGeometry();
    void setReport(LinkCondition condition, const QString& text);
    friend class RunHold;
    void holdRun() { ++holds_; }
    void awaitRunReply();
    void releaseRun(bool handBack);
    void armReplyTimer();
    void requestMeasurement();
    bool frameToShow() const;
    void stepMode();
    void runStep();
    void endRun();
    void replyTimedOut();
    void modeLinkFailed();
    void videoMeasurementArrived();
    void requestVideoBlock(uint16_t offset);
    static void receiveBlock(int port, int events, void* session);
    void videoBlockEnded();
    void endVideoCycle(bool complete);
    void endVideo();
    std::array<uint16_t, 16> blockRequestWords(uint16_t source) const;
    int takeBlock(int waiting, uint16_t offset, uint16_t source);
    bool reopenAtRate(int port, int baudIndex);
    void onPortVanished(int port);
    void checkForDevice();

    const Clock* clock_;
    std::deque<FrameWords>* streamed_ = nullptr;
    Activity activity_ = Activity::Idle;
    // The reply time-out of the request on the line (RUN, VIDEO, a post()).
    DeadlineTimer replyTimer_{[this] { replyTimedOut(); }};
    // Commands holding a RUN, exchanges waiting and the line settling: what
    // arrives meanwhile moves no mode on.
    int holds_ = 0;
    // The reply a post() awaits.
    struct PostedRequest {
        Expected expected;
        uint16_t command = 0;
        std::function<void(int kind)> replied;
    };
    std::optional<PostedRequest> posted_;
    // VIDEO: offset of the block awaited; negative while the cycle's
    // measurement frame is awaited.
    int videoBlock_ = -1;
    QTimer deviceCheck_;
    int lostPort_ = 0;
    QString lostEntry_;
};

// Why a request is refused while activity holds the line, as the status says it.
QString refusalText(Activity activity);
// Baud rate of a baud-rate index; any index outside 0..4 means 19200.
long baudRateOfIndex(int index);
// The status text of an open result (0 or more: success).
QString portOpenText(int code);
// Firmware version 313 as "3.13".
QString firmwareText(int softversion);
