// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// SIGTERM, SIGINT and SIGHUP (a desktop session that logs out sends them)
// close the main panel as the operator would: settings written, port closed.
void closeOnTerminationSignals(QWidget* mainPanel);
