// SPDX-License-Identifier: GPL-3.0-or-later
#include "ratemeter.h"

void RateMeter::add(double t) {
    m_times.push_back(t);
    rate(t); // drops what left the window, so the queue stays short
}

double RateMeter::rate(double now) {
    while (!m_times.empty() && m_times.front() < now - m_window)
        m_times.pop_front();
    if (m_times.size() < 2) return 0.0;
    const double span = m_times.back() - m_times.front();
    return span > 0 ? double(m_times.size() - 1) / span : 0.0;
}
