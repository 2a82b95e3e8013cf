// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers appended to 8-bit text the quick way, for the rows and lines that
// are written once per sample: no locale, no text object per number. The
// digits are those QByteArray::number gives.
#pragma once

#include <QByteArray>

#include <cstdint>

void appendInteger(QByteArray& text, int64_t value);
// In fixed notation with the given number of decimals, correctly rounded.
void appendFixed(QByteArray& text, double value, int decimals);
