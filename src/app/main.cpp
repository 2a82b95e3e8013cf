// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvan-va-zaror"));
    QApplication::setOrganizationName(QStringLiteral("ORVAN"));
    return WinMain();
}
