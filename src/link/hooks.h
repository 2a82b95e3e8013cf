// SPDX-License-Identifier: GPL-3.0-or-later
// What the link asks of the layers above it. The exchanges run inside the
// callbacks that started them, and some steps of the design follow an
// exchange with work of the panels and views (a Get refreshes the panels, a
// measurement frame is drawn at once). The link calls these hooks for that;
// the application installs them at start-up. An empty hook does nothing.
#pragma once

#include <cstdint>
#include <functional>

struct LinkHooks {
    // The hardware description was taken: configure the type-dependent controls.
    std::function<void(uint16_t reportedPixels)> sensorIdentified;
    // Both parameter sets are in the parameter block: show them on the panels.
    std::function<void()> parametersReceived;
    // Read the threshold curve stored in the sensor into thdArrayEE and show it.
    std::function<void()> readStoredThreshold;
    // A measurement frame was decoded into the live values: draw it.
    std::function<void()> measurementReceived;
    // A whole video profile was read: draw it.
    std::function<void()> profileReceived;
    // The connection panel restarted the link and the sensor was accepted.
    std::function<void()> sensorAccepted;
    // The connection settings were accepted: write the settings file.
    std::function<void()> saveSettings;
    // The lasting link state (linkReport) changed: show it.
    std::function<void()> linkReportChanged;
    // The activity or the sensor's acceptance changed: show which commands
    // are enabled.
    std::function<void()> commandStatesChanged;
};
extern LinkHooks linkHooks;

// Calls a hook when one is installed.
inline void callHook(const std::function<void()>& hook) {
    if (hook) hook();
}
