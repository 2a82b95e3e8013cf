// SPDX-License-Identifier: GPL-3.0-or-later
// The one activity that holds the sensor's line, and from it the enabled
// state of every command that would start an exchange of its own: starting
// a second activity while one runs is impossible, not a matter of which
// dimming call came last.
#pragma once

// What holds the line. Send, Reset and Teach are no activities: they go out
// on their own from idle, or between two requests of a RUN, handing the
// line back to it.
enum class Activity { Idle, Run, Video, Recording, XFlash };

Activity currentActivity();
// Marks activity as running (Idle once it has ended) and has the command
// states shown for it.
void setActivity(Activity activity);
// Idle, for a fresh console; the panels are left alone.
void resetActivity();

// The front end shows anew which commands are enabled: the activity or the
// sensor's acceptance changed, or a command's own condition did.
void refreshCommandStates();
