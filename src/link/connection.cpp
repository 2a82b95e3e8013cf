// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection.h"

// Holds the shared connection settings; a reset also returns the Old fall-back values to their
// defaults.
Connection conn;

void resetConnection() {
    conn = Connection{};
}
