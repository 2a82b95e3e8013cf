// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON text of each message the plant output publishes. Every message
// carries the schema version ("schema"), so that a consumer can tell a
// message of a later layout; docs/plant-messages.schema.json describes them.
#pragma once

#include "core/parameters.h"
#include "core/sensordata.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Raised when a field changes its meaning or goes away; new fields keep it.
constexpr int kMessageSchemaVersion = 1;

enum class Tolerance { Unknown, In, Out };

// One sample of RUN or of a recording.
struct MeasurementFields {
    uint64_t seq = 0; // gap-free per gauge, from 1
    QDateTime time;   // when the console took it
    bool recording = false;
    uint16_t valuePx = 0;
    int32_t valueUm = 0;
    uint16_t leftPx = 0;
    uint16_t rightPx = 0;
    uint16_t edges = 0;
    Tolerance tolerance = Tolerance::Unknown;
};

// Measurements the full queue dropped (or that were set aside unpublished),
// oldest first.
struct DroppedRange {
    uint64_t count = 0;
    uint64_t firstSeq = 0;
    uint64_t lastSeq = 0;
};

// The gauge's state, retained: what a consumer sees first on subscribing.
struct StateFields {
    bool online = false;
    QString activity; // idle, run, video, recording, ...
    QString link;     // not-connected, refused, connected
    QString linkText; // the link report as the console shows it
    QString device;
    uint64_t lastSeq = 0;
    DroppedRange dropped; // the last drop, count 0 when none
    uint64_t droppedTotal = 0;
    // The last measurements set aside unpublished (the broker would not take
    // them), count 0 when none, and how many since the publisher started.
    DroppedRange rejected;
    uint64_t rejectedTotal = 0;
    // Connections dropped because the broker stopped acknowledging.
    uint64_t brokerStalls = 0;
    QDateTime time;
};

QByteArray measurementMessage(const MeasurementFields& m);
// A VIDEO profile with the measurement of its cycle.
QByteArray profileMessage(const QDateTime& time, const LiveValues& live,
                          const std::array<uint16_t, 256>& profile);
QByteArray stateMessage(const StateFields& s);
// Both parameter sets, by their parameter-file keys.
QByteArray parametersMessage(const QDateTime& time, const ParameterBlock& block);
// The last will: the broker publishes it when the console vanishes.
QByteArray offlineMessage();

// ISO 8601, UTC, milliseconds: 2026-05-04T10:20:30.456Z.
QString isoTime(const QDateTime& time);
// The tolerance outcome of a measured value, as the value displays show it.
// sensorBand: the band the sensor reports (LiveValues::tol), which only its
// measurement frames carry; Unknown when the mode needs it and it is missing.
Tolerance toleranceOf(const ParameterBlock& block, uint16_t valuePx,
                      std::optional<uint16_t> sensorBand, uint16_t ccdvirtpixel);
enum class Activity;
enum class LinkCondition;
// Names in the state message.
QString activityName(Activity activity);
QString linkName(LinkCondition condition);
