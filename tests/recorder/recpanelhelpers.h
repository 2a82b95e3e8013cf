// SPDX-License-Identifier: GPL-3.0-or-later
// What the recorder's tests share: the popup seam answered and recorded.
#pragma once

#include "platform/popups.h"

#include <QStringList>

// Answers every question with `answer` and every file dialog with `chosen`;
// `asked` holds "title|text" of each question and "dir|name|mask|title" of
// each dialog, in order; `told` the text of each message.
struct Popups : PopupSeam {
    bool answer = true;
    QString chosen;
    QStringList asked;
    QStringList told;
    void message(const QString&, const QString& text) override { told << text; }
    bool confirm(const QString& title, const QString& text) override {
        asked << title + "|" + text;
        return answer;
    }
    QString fileSelect(const QString& dir, const QString& name, const QString& mask,
                       const QString& title, FileSelectMode) override {
        asked << QStringList{dir, name, mask, title}.join('|');
        return chosen;
    }
};
