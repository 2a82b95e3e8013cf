// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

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
