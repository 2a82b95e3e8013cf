// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of the whole X screen; the demo uses it under a virtual X
// server, where nobody can look at the window.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
