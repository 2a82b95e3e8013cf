// SPDX-License-Identifier: GPL-3.0-or-later
#include "connhint.h"
#include "shell.h"

#include "views/sensor.h"

#include "core/protocol.h"

#include "platform/appdir.h"
#include "platform/popups.h"
#include "platform/serial.h"
#include "ui/forms.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kInvalidPort = -2; // no device, or one that is no serial device
constexpr int kCannotOpen = -7;  // permission, or in use by another program
constexpr int kHintHeight = 64;

// Looked up by object name on every call, so no pointer is kept that could outlive the panels.
// Null while the panels are not loaded and until the first hint has created the box.
QLabel* hintBox() {
    return panelsLoaded()
               ? forms().connectionPanel->findChild<QLabel*>(QLatin1String(kConnHintName))
               : nullptr;
}

// Below the panel's buttons; the panel grows by the box's height.
QLabel* createHintBox() {
    QWidget* panel = forms().connectionPanel;
    auto* label = new QLabel(panel);
    label->setObjectName(QLatin1String(kConnHintName));
    label->setTextFormat(Qt::PlainText); // hints name devices and folders
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The panel's old height is the box's top edge, so this must run before the resize below. The
    // box and a gap of 6 then fit under the buttons.
    label->setGeometry(12, panel->height(), panel->width() - 24, kHintHeight);
    panel->resize(panel->width(), panel->height() + kHintHeight + 6);
    return label;
}

// Tall enough for its text; the panel grows with the box.
void fitHintBox(QLabel* label) {
    // Word wrap makes the needed height depend on the width. A text needing 90 in a box of 64
    // gives 26, added to both box and panel; a shorter text gives zero or less and leaves both
    // sizes alone, so the box never shrinks.
    const int grow = label->heightForWidth(label->width()) - label->height();
    if (grow <= 0) return;
    label->resize(label->width(), label->height() + grow);
    QWidget* panel = forms().connectionPanel;
    panel->resize(panel->width(), panel->height() + grow);
}

// Where the program's files come from, said with the first hint only.
QString withFolderNote(const QString& hint) {
    if (shell().folderNoteSaid) return hint;
    // Set even when the note turns out empty, so the folder is asked for once only.
    shell().folderNoteSaid = true;
    const QString note = programFolderNote();
    // With one part empty the sum is just the other part, without a stray line break.
    if (note.isEmpty() || hint.isEmpty()) return hint + note;
    return hint + QStringLiteral("\n") + note;
}
} // namespace

QString refusedPortHint(int port, const QString& refusal) {
    return QStringLiteral("COM%1 is not used: %2. The entry com%1 must be your own (or root's) "
                          "and lead to the sensor's serial port, a terminal device such as "
                          "/dev/ttyUSB0.")
        .arg(port)
        .arg(refusal);
}

QString connectionHint(int openResult, int echoResult, const QString& device, long baud,
                       const SerialDeviceAccess& access, const QString& user) {
    // Missing permission is tested before the busy-port text, which would otherwise hide the real
    // cause. An empty access hint falls through to that text.
    if (openResult == kCannotOpen && !access.mayOpen) {
        const QString hint = serialAccessHint({access}, user);
        if (!hint.isEmpty()) return hint;
    }
    if (openResult == kCannotOpen)
        return QStringLiteral("%1 cannot be opened: another program may be using it.").arg(device);
    // A silent sensor is reported only if the port did open. Other results, such as a good echo or
    // a negative code not handled above, give an empty hint.
    if (openResult >= 0 && echoResult == ECHO_TIMEOUT)
        return QStringLiteral("The sensor does not answer on %1. Check the cable, the sensor's "
                              "power supply and the baud rate (%2 Bd now; it must be the rate "
                              "the sensor is set to).")
            .arg(device)
            .arg(baud);
    return {};
}

void showConnectionHint(const QString& text) {
    QLabel* label = hintBox();
    // Clearing must not create the box, since creating it enlarges the panel.
    if (!label && text.isEmpty()) return;
    if (!label) label = createHintBox();
    label->setText(text);
    fitHintBox(label);
    label->setVisible(!text.isEmpty());
}

void showPortHint(int port, int baudIndex, int openResult, int echoResult) {
    const QString refusal = portRefusal(port);
    // The refusal counts only together with the invalid-port result; otherwise the general hint
    // below is chosen.
    if (openResult == kInvalidPort && !refusal.isEmpty()) {
        showConnectionHint(withFolderNote(refusedPortHint(port, refusal)));
        return;
    }
    QString device = resolvePortDevice(port);
    // Without a resolved device the hint still names the port, for example COM3 for port 3.
    if (device.isEmpty()) device = QStringLiteral("COM%1").arg(port);
    showConnectionHint(
        withFolderNote(connectionHint(openResult, echoResult, device, baudRateOfIndex(baudIndex),
                                      serialDeviceAccess(device), currentLoginName())));
}

void showStartupHint(int port, int baudIndex, int openResult) {
    // No echo check belongs to this call, so ECHO_OK keeps the no-answer text out.
    if (openResult < 0) showPortHint(port, baudIndex, openResult, ECHO_OK);
    // A hint already in the box stays. If the folder note was used up before, the text is empty
    // and nothing appears.
    if (connectionHintText().isEmpty()) showConnectionHint(withFolderNote({}));
    // The notice comes once the window is up, from the event loop.
    const QString access = startupAccessHint(port, openResult);
    if (!access.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), [access] {
            MessagePopup(QStringLiteral("Access to the serial ports"), access);
        });
}

QString startupAccessHint(int port, int openResult) {
    if (openResult != kCannotOpen) return {};
    const QString device = resolvePortDevice(port);
    if (device.isEmpty()) return {};
    return serialAccessHint({serialDeviceAccess(device)}, currentLoginName());
}

QString connectionHintText() {
    const QLabel* label = hintBox();
    // isHidden() asks about the box itself; isVisible() would also be false while the panel around
    // it is closed.
    return label && !label->isHidden() ? label->text() : QString();
}
