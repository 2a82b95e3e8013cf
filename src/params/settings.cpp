// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/settings.h"

#include "core/parametersections.h"

#include "params/panelvalues.h"
#include "platform/controls.h"
#include "platform/inifile.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QComboBox>
#include <QWidget>

namespace {

// Converts between the settings file, the panels and the parameter block. Saving collects the
// panel values into AppSettings, turns them and the block into INI text and writes it. Loading
// parses the text into SettingsRead and the block, shows the connection settings and finally
// refreshes all parameter panels. The two INI conversions touch no controls, so they work without
// the panels.
constexpr char kConnection[] = "CONNECTION";
constexpr char kApplication[] = "APPLICATION";
constexpr char kHardwareInfo[] = "HARDWAREINFO";
// A C buffer of 99 bytes holds each address: at most 98 are taken.
constexpr int kAddressBufferSize = 99;

// The slots count from 0, so the keys run from "IP History 0" to "IP History 9".
QByteArray ipHistoryKey(int slot) {
    return "IP History " + QByteArray::number(slot);
}

std::optional<int> intInRange(const IniText& ini, const char* key, int low, int high) {
    int value = 0;
    // A missing key and a value out of range give the same empty result: a port of 256 is treated
    // like no port at all.
    if (Ini_GetInt(ini, kConnection, key, value) == 1 && value >= low && value <= high)
        return value;
    return std::nullopt;
}

QComboBox* addressList() {
    return forms().connection.EDITIpAdress;
}

// The address list, cut to its first ten entries in the combo box itself.
QStringList storedAddresses() {
    QComboBox* combo = addressList();
    // Entries are removed from the end, so the first ten keep their order.
    while (combo->count() > kIpHistorySize)
        combo->removeItem(combo->count() - 1);
    QStringList addresses;
    for (int i = 0; i < combo->count(); ++i)
        addresses.append(combo->itemText(i));
    return addresses;
}

AppSettings settingsFromPanels() {
    AppSettings settings;
    settings.comPort = forms().connection.NUMrs232comport->value();
    settings.baudIndex = forms().connection.DROPBaudRate->currentIndex();
    settings.ipHistory = storedAddresses();
    const QWidget* window = forms().mainPanel->window();
    settings.panelMax = window->isMaximized() ? 1 : 0;
    settings.panelX = window->pos().x();
    settings.panelY = window->pos().y();
    settings.hardwareType = sensor().geometry.HWTYPE;
    return settings;
}

void showSettings(const SettingsRead& read) {
    // An empty optional leaves both the control and the connection field as they were.
    if (read.comPort) {
        setValue(forms().connection.NUMrs232comport, *read.comPort);
        sensor().connection.rs232port = uint16_t(*read.comPort);
    }
    if (read.baudIndex) {
        setValue(forms().connection.DROPBaudRate, *read.baudIndex);
        sensor().connection.rs232baudrate = uint16_t(*read.baudIndex);
    }
    // The entries are appended; those already in the list stay.
    addressList()->addItems(read.ipHistory);
}

} // namespace

IniTextPtr settingsToIni(const AppSettings& settings, const ParameterBlock& block) {
    IniTextPtr ini = Ini_New();
    Ini_PutInt(*ini, kConnection, "COM Port", settings.comPort & 0xFFFF);
    Ini_PutInt(*ini, kConnection, "BAUDRATE", settings.baudIndex);
    for (int slot = 0; slot < kIpHistorySize; ++slot) {
        // value() gives an empty string past the end of the list, so all ten keys are written even
        // for a shorter history.
        const QString address = settings.ipHistory.value(slot);
        Ini_PutString(*ini, kConnection, ipHistoryKey(slot), address.toUtf8());
    }
    Ini_PutInt(*ini, kApplication, "Panel max", settings.panelMax);
    Ini_PutInt(*ini, kApplication, "Panel pos. x", settings.panelX);
    Ini_PutInt(*ini, kApplication, "Panel pos. y", settings.panelY);
    const int type = settings.hardwareType;
    // A class outside 1 to 3 is stored as 0.
    Ini_PutInt(*ini, kHardwareInfo, "Hardware-Type", type >= 1 && type <= 3 ? type : 0);
    putParameterSections(*ini, block);
    return ini;
}

SettingsRead settingsFromIni(const IniText& ini, ParameterBlock& block) {
    SettingsRead read;
    read.comPort = intInRange(ini, "COM Port", 1, 255);
    read.baudIndex = intInRange(ini, "Baudrate", 0, 4);
    for (int slot = 0; slot < kIpHistorySize; ++slot) {
        QByteArray address;
        // A slot that cannot be read is skipped and the later ones move up: with only slots 0 and
        // 3 present, the list has two entries.
        if (Ini_GetStringIntoBuffer(ini, kConnection, ipHistoryKey(slot), address,
                                    kAddressBufferSize) == 1)
            read.ipHistory.append(QString::fromUtf8(address));
    }
    getParameterSections(ini, block);
    return read;
}

void WriteAppVarToIniFile(const ParameterBlock& block, const QString& path) {
    // A failed write leaves the previous file intact; nobody is told.
    writeIniFile(path, iniToText(*settingsToIni(settingsFromPanels(), block)));
}

void ReadAppVarFromIniFile(ParameterBlock& block, const QString& path) {
    QByteArray text;
    // Without a readable file the block stays untouched and the parameter panels are not
    // refreshed.
    if (readIniFile(path, text) < 0) {
        setValue(forms().connection.NUMrs232comport, 1);
        addressList()->addItem(QString::fromLatin1(kDefaultNetworkAddress));
        return;
    }
    // The block is filled here, before SetPanelValues() applies the limits to the sensor's
    // parameters and shows them.
    const SettingsRead read = settingsFromIni(iniFromText(text), block);
    showSettings(read);
    // The panels show the stored sets in their limits; the baud-rate ring
    // then shows the sensor's RS-232-Baudrate, rs232baudrate keeps the file's.
    SetPanelValues();
}
