// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantoutput.h"

#include "plant/modbusserver.h"
#include "plant/publisher.h"
#include "platform/appdir.h"
#include "platform/renewable.h"
#include "platform/serial.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QTextDocument>
#include <QTimer>

PlantOutputState::PlantOutputState() = default;
PlantOutputState::~PlantOutputState() = default;

PlantOutputState& plantOutput() {
    return currentObject<PlantOutputState>();
}

PlantOutputState& renewPlantOutput() {
    return renewObject<PlantOutputState>();
}

namespace {
constexpr int kFieldPadding = 16; // a line edit's frame and text margins, pixels

void showPlantStatus() {
    if (!panelsLoaded()) return;
    QLineEdit* line = forms().main.PLANTSTATUS;
    const QString text = plantStatusText();
    if (line->text() != text) {
        line->setText(text);
        // Wide enough for the whole state: the field shares its row.
        line->setMinimumWidth(line->fontMetrics().horizontalAdvance(text) + kFieldPadding);
    }
    // A tooltip takes text that looks like markup as markup: the details
    // (the gauge id, the broker's words) are escaped to show as they are.
    const QString details = Qt::convertFromPlainText(plantStatusDetails());
    if (line->toolTip() != details) line->setToolTip(details);
}

QString sessionPortName() {
    const Session& s = sensor();
    return s.connection.device.isEmpty() ? resolvePortDevice(s.connection.rs232port)
                                         : s.connection.device;
}

void startPublisher(PlantOutputState& plant) {
    plant.publisher =
        std::make_unique<MqttPublisher>(sensor(), plant.settings.mqtt, sessionPortName());
    MqttPublisher* publisher = plant.publisher.get();
    QObject::connect(publisher, &MqttPublisher::problem, publisher, [](const QString& text) {
        plantOutput().mqttProblem = text;
        sensor().showStatus(text);
        showPlantStatus();
    });
    QObject::connect(publisher, &MqttPublisher::connectedChanged, publisher, [](bool connected) {
        if (connected) plantOutput().mqttProblem.clear();
        showPlantStatus();
    });
    if (!publisher->start()) plant.publisher.reset();
}

void startModbus(PlantOutputState& plant) {
    plant.modbus = std::make_unique<ModbusServer>(sensor(), plant.settings.modbus);
    ModbusServer* server = plant.modbus.get();
    QObject::connect(server, &ModbusServer::problem, server, [](const QString& text) {
        plantOutput().modbusProblem = text;
        sensor().showStatus(text);
        showPlantStatus();
    });
    if (!server->start()) plant.modbus.reset();
}

// A publisher is started only on settings that can work: topics the
// settings file made that cannot be published to leave it off, with the
// reason in mqttProblem.
void startEnabled(PlantOutputState& plant) {
    if (plant.settings.mqtt.enabled && plant.mqttProblem.isEmpty()) startPublisher(plant);
    if (plant.settings.modbus.enabled) startModbus(plant);
    // The queue's length changes with every sample: shown once a second.
    if (plant.publisher) {
        plant.statusRefresh = std::make_unique<QTimer>();
        QObject::connect(plant.statusRefresh.get(), &QTimer::timeout, showPlantStatus);
        plant.statusRefresh->start(1000);
    }
    showPlantStatus();
}

// The publisher's state in a few words; detailed adds the gauge id and the
// last problem.
QString mqttStatus(const PlantOutputState& plant, bool detailed) {
    if (!plant.settings.mqtt.enabled) return {};
    const QString problem = detailed && !plant.mqttProblem.isEmpty()
                                ? QStringLiteral(" (%1)").arg(plant.mqttProblem)
                                : QString();
    if (!plant.publisher) return QStringLiteral("MQTT: off") + problem;
    if (plant.publisher->isConnected())
        return detailed ? QStringLiteral("MQTT: connected as %1").arg(plant.publisher->gaugeId())
                        : QStringLiteral("MQTT: connected");
    const QString state = plant.mqttProblem.isEmpty() ? QStringLiteral("MQTT: connecting")
                                                      : QStringLiteral("MQTT: not connected");
    return QStringLiteral("%1, %2 waiting%3")
        .arg(state)
        .arg(plant.publisher->backlog())
        .arg(problem);
}

QString modbusStatus(const PlantOutputState& plant, bool detailed) {
    const ModbusSettings& m = plant.settings.modbus;
    if (!m.enabled) return {};
    if (!plant.modbus || !plant.modbus->isListening())
        return detailed && !plant.modbusProblem.isEmpty()
                   ? QStringLiteral("Modbus: off (%1)").arg(plant.modbusProblem)
                   : QStringLiteral("Modbus: off");
    return detailed ? QStringLiteral("Modbus: serving on %1:%2").arg(m.address).arg(m.port)
                    : QStringLiteral("Modbus: serving");
}

QString statusText(bool detailed) {
    const PlantOutputState& plant = plantOutput();
    QStringList parts;
    for (const QString& part : {mqttStatus(plant, detailed), modbusStatus(plant, detailed)})
        if (!part.isEmpty()) parts << part;
    return parts.isEmpty() ? QStringLiteral("Plant output: off") : parts.join(QStringLiteral("; "));
}
} // namespace

void startPlantOutput() {
    PlantOutputState& plant = renewPlantOutput();
    QString problem;
    plant.settings = loadPlantSettings(plantSettingsPath(GetProjectDir()), &problem);
    if (plant.settings.mqtt.enabled && !problem.isEmpty()) {
        plant.mqttProblem = problem;
        sensor().showStatus(problem);
    }
    startEnabled(plant);
}

bool applyPlantSettings(const PlantSettings& settings) {
    if (!savePlantSettings(plantSettingsPath(GetProjectDir()), settings)) return false;
    endPlantOutput(0.0);
    PlantOutputState& plant = renewPlantOutput();
    plant.settings = settings;
    startEnabled(plant);
    return true;
}

void endPlantOutput(double timeout) {
    PlantOutputState& plant = plantOutput();
    if (plant.publisher) {
        // The window is closing or the settings changed: the event loop runs
        // here only until the queue is sent or the time-out has passed.
        QEventLoop loop;
        bool stopped = false;
        QObject::connect(plant.publisher.get(), &MqttPublisher::stopped, &loop, [&] {
            stopped = true;
            loop.quit();
        });
        QTimer::singleShot(int((timeout + 1.0) * 1000), &loop, &QEventLoop::quit);
        plant.publisher->stop(timeout);
        if (!stopped) loop.exec();
    }
    plant.statusRefresh.reset();
    plant.publisher.reset();
    plant.modbus.reset();
}

QString plantStatusText() {
    return statusText(false);
}

QString plantStatusDetails() {
    return statusText(true);
}
