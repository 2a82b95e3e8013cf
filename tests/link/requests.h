// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the requests the simulated sensor received.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>
#include <cstdint>

// The big-endian word at offset of a request.
inline uint16_t requestWord(const QByteArray& r, int offset) {
    return uint16_t(uint8_t(r[offset]) << 8 | uint8_t(r[offset + 1]));
}

// "command/argument" of every request, for comparing streams.
inline QStringList sequence(const QList<QByteArray>& requests) {
    QStringList out;
    for (const QByteArray& r : requests)
        out << QString("%1/%2").arg(requestWord(r, 2)).arg(requestWord(r, 4));
    return out;
}

// The 15 data words of a request.
inline std::array<uint16_t, 15> dataWords(const QByteArray& r) {
    std::array<uint16_t, 15> words{};
    for (int i = 0; i < 15; ++i)
        words[i] = requestWord(r, 6 + 2 * i);
    return words;
}
