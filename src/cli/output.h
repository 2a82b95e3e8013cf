// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's output goes: results on standard output, written at
// once (a script reading a pipe sees each line as it comes), errors and
// notes on standard error, as text or, with --format jsonl, as JSON lines.
#pragma once

#include "exitcode.h"
#include "options.h"

#include <QByteArray>
#include <QString>

class Output {
  public:
    explicit Output(Format format) : format_(format) {}

    Format format() const { return format_; }
    bool json() const { return format_ == Format::Jsonl; }
    // Writes bytes to standard output; false once the reader has gone (the
    // pipe closed) or the output cannot be written.
    bool write(const QByteArray& bytes);
    bool writeLine(const QString& line) { return write(line.toUtf8() + '\n'); }
    bool closed() const { return closed_; }
    // An error, and the exit code it gives: "orvan-va-cli: message", or a
    // JSON line {"error": ..., "exit": code}.
    ExitCode fail(ExitCode code, const QString& message) const;
    // A note that is no result (progress, an end state).
    void note(const QString& message) const;
    // A progress line on a terminal, written over the last one; an empty
    // text ends it.
    void progress(const QString& message) const;

  private:
    Format format_;
    bool closed_ = false;
};

// text as a JSON string, quotes included.
QString jsonString(const QString& text);
// Whether standard error is a terminal (progress lines go only there).
bool errorsOnTerminal();
