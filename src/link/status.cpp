// SPDX-License-Identifier: GPL-3.0-or-later
#include "status.h"

#include "platform/controls.h"
#include "platform/panels.h"
#include "ui/ids.h"

QString szStatus;

void showStatus(const QString& text) {
    szStatus = text.left(kStatusMax);
    if (pPA) SetCtrlVal(pPA, PA::STATUSLINE, szStatus);
}

void showLinkStatus(const QString& text) {
    showStatus(text);
    if (pConn) SetCtrlVal(pConn, CONN::CONNSTATUS, szStatus);
}
