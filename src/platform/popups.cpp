// SPDX-License-Identifier: GPL-3.0-or-later
#include "popups.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
// A modal box on the active window. Its text is shown as written: paths,
// device names and the sensor's texts may hold markup that is not ours.
int plainBox(QMessageBox::Icon icon, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

// The real dialogs, modal on the active window.
class DialogSeam : public PopupSeam {
  public:
    void message(const QString& title, const QString& text) override {
        plainBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    }
    bool confirm(const QString& title, const QString& text) override {
        // Closing the box with Escape counts as No, since that is the box's only rejecting button,
        // so nothing but a click on Yes confirms.
        return plainBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
    QString fileSelect(const QString& dir, const QString& defaultName, const QString& mask,
                       const QString& title, FileSelectMode mode) override {
        const QString start = dir + "/" + defaultName;
        const QString filter = mask.isEmpty() ? QString() : QStringLiteral("(%1)").arg(mask);
        // The save dialog does not ask about overwriting, because FileSelectPopup may still append
        // an extension to the name; the caller learns from its result 1 that the final file
        // exists.
        return mode == VAL_SAVE_BUTTON
                   ? QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start,
                                                  filter, nullptr,
                                                  QFileDialog::DontConfirmOverwrite)
                   : QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start,
                                                  filter);
    }
};

// The extension of a mask like "*.ini", empty for masks without one ("*").
QString maskExtension(const QString& mask) {
    const QString suffix = QFileInfo(mask).suffix();
    // "*.ini" gives "ini"; "*" fails the prefix test and "*.*" has the suffix "*", so both give an
    // empty string and no extension is added.
    return mask.startsWith(QLatin1String("*.")) && !suffix.contains(u'*') ? suffix : QString();
}

DialogSeam& dialogs() {
    static DialogSeam seam;
    return seam;
}

// Returns a reference to the pointer itself, so that setPopupSeam can assign through it; until
// then it points at the real dialogs.
PopupSeam*& current() {
    static PopupSeam* seam = &dialogs();
    return seam;
}
} // namespace

// Only the pointer is kept: the caller still owns the seam and must restore the real dialogs
// before destroying it.
void setPopupSeam(PopupSeam* seam) {
    current() = seam ? seam : &dialogs();
}

void MessagePopup(const QString& title, const QString& text) {
    current()->message(title, text);
}

int ConfirmPopup(const QString& title, const QString& text) {
    return current()->confirm(title, text) ? 1 : 0;
}

int FileSelectPopup(const QString& dir, const QString& defaultName, const QString& mask,
                    const QString& title, FileSelectMode mode, QString* path) {
    QString chosen = current()->fileSelect(dir, defaultName, mask, title, mode);
    const QString extension = maskExtension(mask);
    // With "*.ini", "run" becomes "run.ini" while "run.txt" stays as typed. A cancelled dialog
    // must stay empty here, or the bare extension would pass for a chosen name.
    if (mode == VAL_SAVE_BUTTON && !chosen.isEmpty() && !extension.isEmpty() &&
        QFileInfo(chosen).suffix().isEmpty())
        chosen += u'.' + extension;
    // Written on cancel too, so the caller's earlier path is then replaced by an empty one.
    if (path) *path = chosen;
    if (chosen.isEmpty()) return 0;
    return QFileInfo::exists(chosen) ? 1 : 2;
}
