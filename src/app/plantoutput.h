// SPDX-License-Identifier: GPL-3.0-or-later
// The window's plant output: the MQTT publisher and the Modbus TCP server on
// the window's session, as the plant settings file enables them, and one
// line that tells the operator what they do.
#pragma once

#include "plant/plantsettings.h"

#include <QString>

#include <memory>

class MqttPublisher;
class QTimer;
class ModbusServer;

struct PlantOutputState {
    PlantOutputState();
    ~PlantOutputState();
    PlantSettings settings;
    std::unique_ptr<MqttPublisher> publisher;
    std::unique_ptr<ModbusServer> modbus;
    std::unique_ptr<QTimer> statusRefresh;
    QString mqttProblem;   // the publisher's last problem, until it connects
    QString modbusProblem; // why the server does not listen
};
// The window's plant output; one is made on first use.
PlantOutputState& plantOutput();
// Drops what runs (without draining) and makes a fresh, stopped one.
PlantOutputState& renewPlantOutput();

// Reads the plant settings file and starts what it enables.
void startPlantOutput();
// Saves settings to the plant settings file, then stops what runs and starts
// what they enable; false (nothing changed) when the file cannot be written.
bool applyPlantSettings(const PlantSettings& settings);
// Marks the gauge offline and sends what the queue holds, for at most
// timeout seconds, then drops the publisher and the server.
void endPlantOutput(double timeout);

// What the plant output does now, in a few words for the main panel.
QString plantStatusText();
// The same with the queue's length and the last problem, for the label's
// tooltip and the dialog.
QString plantStatusDetails();
