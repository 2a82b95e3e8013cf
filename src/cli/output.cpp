// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cerrno>
#include <unistd.h>

namespace {
// Sends bytes straight to the two standard descriptors, with no buffer that would need flushing. A
// short write goes on after the bytes already taken, and one broken off by a signal is repeated.
// Output::write keeps any other failure in closed_, so later calls return false without trying
// again, while failures on standard error are dropped.
void writeError(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(STDERR_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += n;
    }
}
} // namespace

bool Output::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (!closed_ && done < bytes.size()) {
        const ssize_t n =
            ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            closed_ = true;
        else
            done += n;
    }
    return !closed_;
}

ExitCode Output::fail(ExitCode code, const QString& message) const {
    if (json())
        writeError(QStringLiteral("{\"error\":%1,\"exit\":%2}\n")
                       .arg(jsonString(message))
                       .arg(int(code))
                       .toUtf8());
    else
        writeError(QStringLiteral("orvan-va-cli: %1\n").arg(message).toUtf8());
    return code;
}

void Output::note(const QString& message) const {
    if (json())
        writeError(QStringLiteral("{\"note\":%1}\n").arg(jsonString(message)).toUtf8());
    else
        writeError(message.toUtf8() + '\n');
}

void Output::progress(const QString& message) const {
    // The carriage return and the erase sequence clear the old line first, so a shorter text
    // leaves no remains of a longer one.
    writeError(message.isEmpty() ? QByteArray("\n") : "\r\033[K" + message.toUtf8());
}

QString jsonString(const QString& text) {
    // A one-element array is the smallest document Qt writes; strip its brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    // For ab the array is ["ab"], 6 bytes; the 4 from index 1 are "ab" with its quotes.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool errorsOnTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
