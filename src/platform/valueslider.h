// SPDX-License-Identifier: GPL-3.0-or-later
// A slider that shows its value as a number in a label beside it: a slider
// alone tells the operator only roughly where it stands.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QSlider>

class ValueSlider : public QSlider {
    Q_OBJECT
  public:
    explicit ValueSlider(QWidget* parent = nullptr);
    // The label that shows the value from now on; nullptr shows it nowhere.
    void setValueLabel(QLabel* label);

  protected:
    // Runs for every change of the value, also one the program makes with
    // signals blocked.
    void sliderChange(SliderChange change) override;

  private:
    void showValue();
    QPointer<QLabel> m_label;
};
