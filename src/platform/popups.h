// SPDX-License-Identifier: GPL-3.0-or-later
// Popups and file dialogs. All go through one seam, so tests can answer them.
// Message and question boxes show their texts as plain text, never as markup.
#pragma once

#include <QString>

enum FileSelectMode { VAL_LOAD_BUTTON = 0, VAL_SAVE_BUTTON = 1 };

// What a popup asks; tests install a PopupSeam that records it and answers.
class PopupSeam {
  public:
    virtual ~PopupSeam() = default;
    virtual void message(const QString& title, const QString& text) = 0;
    virtual bool confirm(const QString& title, const QString& text) = 0;
    // Returns the chosen path, or an empty string when the user cancelled.
    virtual QString fileSelect(const QString& dir, const QString& defaultName, const QString& mask,
                               const QString& title, FileSelectMode mode) = 0;
};

// nullptr restores the real dialogs.
void setPopupSeam(PopupSeam* seam);

void MessagePopup(const QString& title, const QString& text);
// Non-zero means yes.
int ConfirmPopup(const QString& title, const QString& text);
// 0 cancelled, 1 the chosen file exists, 2 a new file was chosen; path receives it.
// A name typed in a save dialog without an extension gets the mask's ("*.ini"
// gives ".ini"), so that the file is the one the load dialog of the same mask
// lists; whether it exists is told of that name.
int FileSelectPopup(const QString& dir, const QString& defaultName, const QString& mask,
                    const QString& title, FileSelectMode mode, QString* path);
