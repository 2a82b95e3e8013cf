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
// Marks activity as running (Idle once it has ended) and sets the command
// states for it.
void setActivity(Activity activity);
// Idle, for a fresh console; the panels are left alone.
void resetActivity();

// Sets which commands are enabled:
// - Run, Video and Get only from idle with a sensor the link start-up accepted;
// - Send, Reset and Teach the same, and also during RUN;
// - SAVE V-THD from idle, in the threshold modes that allow it;
// - the recorder's Start and, while it is shown, the X-FLASH write from idle;
// - the calibration's steps and fit from idle and during RUN, whose run
//   their left click ends.
// Stop always stays enabled.
void showCommandStates();
