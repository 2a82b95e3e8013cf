// SPDX-License-Identifier: GPL-3.0-or-later
// orvan-va-cli: the sensor's commands from a shell, a script or a service,
// on the same session, link and core as the console's window.
//
// `publish` runs in a program of its own, which this one starts with the
// command line as given: the MQTT, TLS and network libraries then load only
// for it, and every other command starts without them (they take longer to
// load than the program itself). The publisher program lies beside this one
// in the build tree, and in the package's libexec folder once installed.
#include "program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
QString publisherProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QStringLiteral("orvan-va-publish"));
    if (QFileInfo(beside).isExecutable()) return beside;
    return QDir::cleanPath(here.filePath(QStringLiteral(VA_PUBLISHER_FROM_BINDIR)));
}

int handOverToPublisher(char** argv, Output& out) {
    const QString program = publisherProgram();
    ::execv(QFile::encodeName(program).constData(), argv);
    return out.fail(ExitFileError, QStringLiteral("%1 cannot be started: %2")
                                       .arg(program, QString::fromLocal8Bit(std::strerror(errno))));
}
} // namespace

int main(int argc, char** argv) {
    return runProgram(argc, argv, {&handOverToPublisher, nullptr});
}
