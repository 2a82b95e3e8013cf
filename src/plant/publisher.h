// SPDX-License-Identifier: GPL-3.0-or-later
// Publishes a session's measurements to an MQTT broker: one message per
// sample in RUN and in a recording, the profile in VIDEO (at most one per
// profile interval), the link's state and both parameter sets (retained),
// and a last will that marks the gauge offline. Measurements pass through a
// bounded on-disk queue and leave it only when the broker has taken them
// (QoS 1), so that a broker restart or a network outage loses nothing.
#pragma once

#include "plantsettings.h"

#include <QObject>
#include <QString>

#include <memory>

class Session;

class MqttPublisher : public QObject {
    Q_OBJECT
  public:
    // portName names the session's port for the default gauge id.
    MqttPublisher(Session& session, MqttSettings settings, QString portName,
                  QObject* parent = nullptr);
    ~MqttPublisher() override;

    // Checks the settings (broker address, password file, certificates, the
    // queue's folder) and starts connecting; false, with problem() emitted,
    // when they cannot work.
    bool start();
    // Marks the gauge offline, sends what the queue holds for at most
    // timeout seconds and disconnects; stopped() follows.
    void stop(double timeout);

    QString gaugeId() const;
    bool isConnected() const;
    // Measurements waiting in the queue for the broker.
    qint64 backlog() const;
    // Of those, the ones whose line is on the disk: what the next start finds.
    qint64 backlogOnDisk() const;

  signals:
    // In words for the operator: the broker refused or cannot be reached,
    // TLS or the credentials were refused, the full queue dropped messages.
    void problem(const QString& text);
    void connectedChanged(bool connected);
    void stopped();

  private:
    struct Private;
    std::unique_ptr<Private> d;
};
