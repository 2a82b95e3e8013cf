// SPDX-License-Identifier: GPL-3.0-or-later
#include "valueslider.h"

ValueSlider::ValueSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void ValueSlider::setValueLabel(QLabel* label) {
    m_label = label;
    // Fills the new label at once, without waiting for the next change.
    showValue();
}

void ValueSlider::sliderChange(SliderChange change) {
    QSlider::sliderChange(change);
    if (change == SliderValueChange) showValue();
}

void ValueSlider::showValue() {
    // The QPointer turns null when the label is destroyed elsewhere.
    if (m_label) m_label->setNum(value());
}
