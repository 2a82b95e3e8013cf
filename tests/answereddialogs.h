// SPDX-License-Identifier: GPL-3.0-or-later
// The console's popups answered for a test: every question yes, the file
// dialog with a path the test chose.
#pragma once

#include "platform/popups.h"

#include <QString>

struct AnsweredDialogs : PopupSeam {
    QString path; // empty: the dialog is cancelled
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return path;
    }
};
