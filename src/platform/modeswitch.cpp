// SPDX-License-Identifier: GPL-3.0-or-later
#include "modeswitch.h"

// Keeps a check box's caption equal to the text of its current state by rewriting it after
// construction, after new texts and in both overridden state-change hooks.
ModeSwitch::ModeSwitch(QWidget* parent) : QCheckBox(parent) {
    showState();
}

void ModeSwitch::setStateTexts(const QString& on, const QString& off) {
    m_on = on;
    m_off = off;
    showState();
}

void ModeSwitch::checkStateSet() {
    QCheckBox::checkStateSet();
    showState();
}

void ModeSwitch::nextCheckState() {
    QCheckBox::nextCheckState();
    showState();
}

void ModeSwitch::showState() {
    setText(isChecked() ? m_on : m_off);
    setAccessibleDescription(tr("%1 when on, %2 when off").arg(m_on, m_off));
}
