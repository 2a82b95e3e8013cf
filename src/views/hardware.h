// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware identification: asks the sensor for its hardware description
// (command 10) and configures geometry and type-dependent controls from the
// sensor type table.
#pragma once

#include <QCheckBox>

// 1 when a reply to command 10 was received and taken over, 0 otherwise.
int GetHARDWAREInfo();

// The CCD-CALIBRATION-MODE switch: a check box whose caption names the state
// it is in, however that state was set (a click or a value written by the
// program). What "on" and "off" mean depends on the sensor type, so the
// hardware identification gives both texts; the accessible description names
// both, the accessible name stays the switch's label.
class ModeSwitch : public QCheckBox {
    Q_OBJECT
  public:
    explicit ModeSwitch(QWidget* parent = nullptr);
    void setStateTexts(const QString& on, const QString& off);
    QString onText() const { return m_on; }
    QString offText() const { return m_off; }

  protected:
    void checkStateSet() override;
    void nextCheckState() override;

  private:
    void showState();
    QString m_on = QStringLiteral("ON");
    QString m_off = QStringLiteral("OFF");
};
