// SPDX-License-Identifier: GPL-3.0-or-later
// Serves a session's live values to PLCs over Modbus TCP as input registers
// (the register table is in docs/modbus-registers.md). Read-only unless the
// operator enables the one write, the teach request, which is then taken
// only from listed client addresses and only while the sensor is idle or in
// RUN. It holds at most 32 connections: a newcomer closes the one idle the
// longest, so that a polling PLC always gets in however many idle clients
// connect, and a connection that brings no whole request for 60 s of the
// session's clock is closed.
#pragma once

#include "plantsettings.h"

#include <QObject>
#include <QString>

#include <memory>

class Session;

class ModbusServer : public QObject {
    Q_OBJECT
  public:
    ModbusServer(Session& session, ModbusSettings settings, QObject* parent = nullptr);
    ~ModbusServer() override;

    // Listens on the configured address and port; false, with problem()
    // emitted, when it cannot.
    bool start();
    void stop();
    bool isListening() const;
    // The port listened on: the configured one, or the one the system chose
    // when that is 0.
    quint16 port() const;

  signals:
    void problem(const QString& text);

  private:
    struct Private;
    std::unique_ptr<Private> d;
};
