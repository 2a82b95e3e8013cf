// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantdialog.h"

#include "plantoutput.h"
#include "ui_plantdialog.h"

#include "platform/controls.h"
#include "platform/popups.h"
#include "ui/forms.h"

#include <QHostAddress>
#include <QPointer>

namespace {
const QString kTitle = QStringLiteral("Plant output");

// Splits at commas, trims each part and drops blank ones: "a, ,b," gives a and b.
QStringList addressList(const QString& text) {
    QStringList list;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) list << part.trimmed();
    return list;
}

// Names the first entry that does not parse as a literal address; host names are not looked up. An
// empty list has no problem.
QString addressProblem(const QStringList& addresses) {
    for (const QString& a : addresses)
        if (QHostAddress(a).isNull()) return QStringLiteral("%1 is no IP address.").arg(a);
    return {};
}
} // namespace

PlantDialog::PlantDialog(QWidget* parent) : QDialog(parent), ui(new Ui::PlantDialog) {
    ui->setupUi(this);
    // The accepting button runs the checks in accept() first, so the dialog closes only after they
    // pass.
    connect(ui->buttons, &QDialogButtonBox::accepted, this, &PlantDialog::accept);
    connect(ui->buttons, &QDialogButtonBox::rejected, this, &PlantDialog::reject);
}

PlantDialog::~PlantDialog() = default;

void PlantDialog::showSettings(const PlantSettings& s, const QString& state) {
    // Kept as the base for settings(), so that values without a field here survive an edit.
    shown_ = s;
    ui->mqttGroup->setChecked(s.mqtt.enabled);
    ui->broker->setText(s.mqtt.broker);
    ui->prefix->setText(s.mqtt.prefix);
    ui->gaugeId->setText(s.mqtt.gaugeId);
    // Any value but 0 selects the second entry; settings() takes the index itself as the value.
    ui->qos->setCurrentIndex(s.mqtt.qos == 0 ? 0 : 1);
    ui->queueDir->setText(s.mqtt.queueDir);
    ui->username->setText(s.mqtt.username);
    ui->passwordFile->setText(s.mqtt.passwordFile);
    ui->caFile->setText(s.mqtt.caFile);
    ui->certFile->setText(s.mqtt.certFile);
    ui->keyFile->setText(s.mqtt.keyFile);
    ui->modbusGroup->setChecked(s.modbus.enabled);
    ui->modbusAddress->setText(s.modbus.address);
    ui->modbusPort->setValue(s.modbus.port);
    ui->writeEnabled->setChecked(s.modbus.writeEnabled);
    ui->writeClients->setText(s.modbus.writeClients.join(QStringLiteral(", ")));
    ui->status->setText(state);
    // Returns at once without waiting for the operator; the outcome arrives through accept() or
    // reject().
    QDialog::show();
}

PlantSettings PlantDialog::settings() const {
    // Starts from what was shown, then overwrites what the fields hold. Texts are trimmed, so a
    // pasted blank does not become part of a path or name.
    PlantSettings s = shown_;
    s.mqtt.enabled = ui->mqttGroup->isChecked();
    s.mqtt.broker = ui->broker->text().trimmed();
    s.mqtt.prefix = ui->prefix->text().trimmed();
    s.mqtt.gaugeId = ui->gaugeId->text().trimmed();
    s.mqtt.qos = ui->qos->currentIndex();
    s.mqtt.queueDir = ui->queueDir->text().trimmed();
    s.mqtt.username = ui->username->text().trimmed();
    s.mqtt.passwordFile = ui->passwordFile->text().trimmed();
    s.mqtt.caFile = ui->caFile->text().trimmed();
    s.mqtt.certFile = ui->certFile->text().trimmed();
    s.mqtt.keyFile = ui->keyFile->text().trimmed();
    s.modbus.enabled = ui->modbusGroup->isChecked();
    s.modbus.address = ui->modbusAddress->text().trimmed();
    s.modbus.port = ui->modbusPort->value();
    s.modbus.writeEnabled = ui->writeEnabled->isChecked();
    s.modbus.writeClients = addressList(ui->writeClients->text());
    return s;
}

// Returns the first problem found, or an empty text. A group that is switched off is not checked,
// so unfinished entries there do not keep the dialog from being accepted.
QString PlantDialog::problem() const {
    const PlantSettings s = settings();
    if (s.mqtt.enabled) {
        if (!parseBrokerUrl(s.mqtt.broker))
            return QStringLiteral("The broker must be given as mqtt://HOST:PORT or "
                                  "mqtts://HOST:PORT.");
        // The id passes only if topicLevel() leaves it unchanged.
        if (topicLevel(s.mqtt.gaugeId) != s.mqtt.gaugeId)
            return QStringLiteral("The gauge id may hold only letters, digits, '-', '_' and '.'.");
        // The reason completes a sentence that begins with the part at fault, prefix or gauge id.
        if (const TopicCheck topics = checkTopics(s.mqtt.prefix, s.mqtt.gaugeId); !topics.ok())
            return QStringLiteral("The %1 %2.")
                .arg(QLatin1String(topics.part == TopicPart::Prefix ? "topic prefix" : "gauge id"),
                     topics.reason);
        if (!s.mqtt.passwordFile.isEmpty()) {
            // Read here only to report an error while the dialog is still open; what was read is
            // dropped. No file name means no check.
            const PasswordRead read = readPasswordFile(s.mqtt.passwordFile);
            if (!read.error.isEmpty()) return read.error;
        }
    }
    if (s.modbus.enabled) {
        if (QHostAddress(s.modbus.address).isNull())
            return QStringLiteral("%1 is no IP address.").arg(s.modbus.address);
        // The client list matters only while writing is enabled, and an empty one passes.
        if (s.modbus.writeEnabled) return addressProblem(s.modbus.writeClients);
    }
    return {};
}

void PlantDialog::accept() {
    if (const QString why = problem(); !why.isEmpty()) {
        MessagePopup(kTitle, why);
        // Returning before QDialog::accept() keeps the dialog open with its entries, so they can
        // be corrected.
        return;
    }
    // Settings are applied before closing; a false result also leaves the dialog open.
    if (!applyPlantSettings(settings())) {
        MessagePopup(kTitle, QStringLiteral("The plant settings file cannot be written."));
        return;
    }
    QDialog::accept();
}

void openPlantDialog() {
    // The dialog deletes itself on closing, and the main panel deletes it as its parent. QPointer
    // turns null in both cases, so the next call builds a new one instead of using a dead pointer.
    static QPointer<PlantDialog> dialog;
    if (!dialog) {
        dialog = new PlantDialog(forms().mainPanel);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Also runs for a dialog that is already open: its fields are filled again from the current
    // settings, replacing entries not yet accepted.
    dialog->showSettings(plantOutput().settings, plantStatusDetails());
    dialog->raise();
    dialog->activateWindow();
}

int CC_BTNPlantOutput(QWidget*, int event) {
    // The control reports other events too; only a commit opens the dialog.
    if (event == EVENT_COMMIT) openPlantDialog();
    return 0;
}

// Needs the loaded forms, so it must run after LoadPanels() has set them.
void installPlantCallbacks() {
    InstallCtrlCallback(forms().main.BTNPlantOutput, CC_BTNPlantOutput);
}
