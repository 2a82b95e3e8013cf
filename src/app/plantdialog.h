// SPDX-License-Identifier: GPL-3.0-or-later
// The plant output dialog: where measurements are published (MQTT) and
// served (Modbus TCP). OK checks the settings, saves them to the plant
// settings file and restarts the plant output with them.
#pragma once

#include "plant/plantsettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PlantDialog;
}

class PlantDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PlantDialog(QWidget* parent = nullptr);
    ~PlantDialog() override;

    void showSettings(const PlantSettings& settings, const QString& state);
    PlantSettings settings() const;
    // Why the settings shown cannot work, in words; empty when they can.
    QString problem() const;

    void accept() override;
    // The dialog's controls, as the main panel's are reached through forms().
    Ui::PlantDialog& form() { return *ui; }

  private:
    std::unique_ptr<Ui::PlantDialog> ui;
    PlantSettings shown_; // keeps what the dialog has no field for
};

// Opens the dialog on the plant output in force (the main panel's button).
void openPlantDialog();
int CC_BTNPlantOutput(QWidget* control, int event);
void installPlantCallbacks();
