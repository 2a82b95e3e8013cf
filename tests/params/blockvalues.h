// SPDX-License-Identifier: GPL-3.0-or-later
// The 28 values of a parameter block in table order, for comparing blocks.
#pragma once

#include "core/parameters.h"

#include <QList>

inline QList<quint32> values(const ParameterBlock& block) {
    QList<quint32> out;
    for (const ParamWord& entry : paramTable)
        out << paramValue(block, entry);
    return out;
}
