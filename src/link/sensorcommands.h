// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor's own commands, made on a session: the teach of the set-point,
// the save of the automatic video threshold with the read-back of the stored
// curve, and the reset of the analog output's extremes. Each makes its
// exchanges, shows its status texts through the session and tells how it
// ended; a front end adds what it shows around them (the panels' values read
// before a teach, the teach cursor, the confirmation before a save). Each
// passes the session's admission first: refused, it sends nothing and ends
// Busy (the threshold save also during a RUN, being an activity of its own).
#pragma once

#include "commandresult.h"

#include <cstdint>

class Session;

// Sends the para0 words of the parameter block with command 6: the sensor
// replaces their teach value by the position it measures. "New setpoint
// value teached!" is shown at once; on the answer both sets are read from
// RAM, 0.1 s apart. Without an answer "Timeout RS232-Line!" is shown, nothing
// is read, and the Stop is asked for (it ends a RUN in progress). During a
// RUN the teach goes out between two of its requests.
CommandResult teachSetpoint(Session& session);

// The save request alone (command 13): percentage as the argument, target
// (RAM or EEPROM) as data word 0. "Reset Max/Min values..." while the answer
// is due, then "Auto video-threshold saved in EEPROM!" for either target, or
// "Timeout-RS-232...".
CommandResult sendThresholdSave(Session& session, uint16_t percentage, uint16_t target);

// The whole save, from idle: percentage into Video-Thd-Auto, the target
// becomes the source of the stored curve, the save request, 0.1 s, and the
// read-back of the curve (storedThresholdRead), which runs also when the save
// went unanswered. The result is the save request's.
CommandResult saveVideoThreshold(Session& session, uint16_t percentage, uint16_t target);

// Resets the analog output's maximum and minimum (command 11, the frame
// words pp). "Reset Max/Min values..." while the answer is due, then "Reset
// of analog-output Max/Min OK!", or the time-out text and the Stop. During a
// RUN the reset goes out between two of its requests.
CommandResult resetAnalogExtremes(Session& session);
