// SPDX-License-Identifier: GPL-3.0-or-later
// Reconnect after unplug: when the sensor's device vanishes (a USB adapter
// pulled, the line hung up) the link is reported down and the console looks,
// twice a second, for the same device to come back; then it opens the port
// again and repeats the link start-up. A run that was going on has ended as
// a time-out by then and is not resumed.
#pragma once

constexpr int kDeviceCheckMs = 500;

// Starts listening for vanished ports; the application calls it once.
void watchForUnplug();
// True while the console waits for the device to come back.
bool awaitingDevice();
// Stops waiting for a device.
void resetReconnect();
