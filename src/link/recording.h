// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of the data recorder on one session: the header, then one row
// per sample until the sample count is reached, a Stop, the link fails or
// the record file cannot be written. In RS-232-Mode 0 it asks for each sample
// (command 18) one time increment after it asked for the previous one; in
// the other modes the sensor sends recorder frames by itself, and every one
// of them becomes a row, in order, however closely they follow each other on
// the line.
//
// It is driven by events: a reply, the frames the sensor streams, a Stop
// (Session::requestStop) and a timer for the next request and the rows'
// sync. start() returns at once; finished() says it has ended. It knows no
// panel: the window and the command-line program each show it their way.
#pragma once

#include "core/parameters.h"
#include "core/recordfile.h"
#include "platform/recordwriter.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class Session;

// Modes 1 to 3 look at the line every 0.1 s.
constexpr double kSensorSendsTick = 0.1;

// How a recording ended, beyond the link's stop_flag: a record file that
// could not be written ends a recording with a state of its own; Refused: it
// never began, another activity held the line.
enum class RecEnd { None, Completed, Timeout, Stopped, FileError, Refused };

// What the recording is doing now; the recorder's status box names it.
enum class RecPhase { Starting, AwaitingReply, Appending, WaitingForTrigger };

// How a recording is to run.
struct RecordingPlan {
    int mode = RecPolled; // the RS-232-Mode the sensor is set to
    // The time-increment field, seconds: in mode 0 the spacing of the
    // requests; in every mode written into the header.
    double increment = 0.0;
    uint16_t samples = 0;
    // The record file, created anew (it must not exist); empty: no file,
    // the rows reach the front end only through sampleTaken().
    QString path;
    QDateTime start = QDateTime::currentDateTime(); // the header's date and time
};

class Recording : public QObject {
    Q_OBJECT
  public:
    Recording(Session& session, RecordingPlan plan);
    ~Recording() override;

    // Marks the session's activity as Recording, writes the header and
    // starts sampling; a record file that cannot be created ends the
    // recording at once (finished() with FileError). While another activity
    // holds the line the session refuses it: finished() with Refused, no
    // file created and nothing sent.
    void start();

    // The header lines as the record file holds them (the scale as the
    // parameter set held it at the start).
    const RecordHeader& header() const { return header_; }
    bool ended() const { return ended_; }
    RecEnd end() const { return end_; }
    uint32_t count() const { return count_; }
    RecPhase phase() const { return phase_; }
    // Session clock seconds at the start.
    double startedAt() const { return startedAt_; }
    // The system's reason when the record file could not be written.
    QString fileError() const { return file_.errorString(); }

  signals:
    // A sample was taken (and, with a record file, its row appended); in
    // mode 0 the next request, when due at once, is already on the line.
    void sampleTaken(const RecordSample& sample);
    // The line is served until the next event: a moment to show progress.
    void progressed();
    // The recording has ended and the session is idle again.
    void finished(RecEnd end);

  private:
    void startSampling();
    void step();
    void pollStep();
    void streamStep();
    void takeReply(int kind);
    void takeSample(const FrameWords& words);
    void announceSample();
    void keepOnDisk();
    void wakeUpAt(double at);
    void linkFailed();
    void refused();
    void finish();
    RecEnd endOf() const;
    void unlink();

    Session& session_;
    RecordingPlan plan_;
    RecordHeader header_;
    int port_ = 1;
    // Wakes the recording when the next request or sync is due.
    QTimer wake_;
    std::vector<QMetaObject::Connection> links_; // to the session's signals
    bool awaitingReply_ = false;                 // mode 0: a request is on the line
    std::optional<RecordSample> unannounced_;    // taken, sampleTaken() not yet emitted
    bool ended_ = false;
    RecEnd end_ = RecEnd::None;
    RecPhase phase_ = RecPhase::Starting;
    double increment_ = 0.0; // between two looks at the line
    double startedAt_ = 0.0;
    double due_ = 0.0;  // mode 0: when the next request is due
    double tick_ = 0.0; // modes 1 to 3: last look at the line
    // Modes 1 to 3: the recorder frames received and not yet written.
    std::deque<FrameWords> frames_;
    uint32_t count_ = 0;
    bool fileFailed_ = false;
    RecordWriter file_;
};
