// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/conndialog.h"

#include "app/shell.h"
#include "params/settings.h"
#include "platform/appdir.h"

#include "connhint.h"
#include "core/parameters.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/serial.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QComboBox>
#include <QListWidget>
#include <QWidget>

namespace {

// Runs the connection panel, which juggles three sets of values: what the fields show, the
// settings in force in sensor().connection, and the fall-backs in its members ending in Old.
// Opening the panel copies the fields into the fall-backs. A connection attempt puts the shown
// port and baud rate in force and enables Accept only once the sensor has answered. Accept makes
// the shown values current and saves them, while Discard copies the fall-backs back into the
// settings and the fields. The buttons' callbacks ask a running transfer to stop on the left click
// and do their work on the commit.
constexpr int kTypeRS232 = 0;

Ui::ConnPanel& panel() {
    return forms().connection;
}

// The list position is itself the type number: 0 is RS-232, and entry 1 is the one whose tooltip
// says it is not available.
int panelCommType() {
    return panel().DROPCommType->currentIndex();
}

// The settings the panel shows become the settings in force.
void takePanelSettings() {
    sensor().connection.comtype = uint16_t(panelCommType());
    sensor().connection.rs232port = uint16_t(panel().NUMrs232comport->value());
    // This is the position in the drop-down, not a rate in baud. InitRS232 and the session's
    // changeBaudRate are given the same kind of index.
    sensor().connection.rs232baudrate = uint16_t(panel().DROPBaudRate->currentIndex());
    sensor().connection.szIPadress = panel().EDITIpAdress->currentText();
    sensor().connection.szIPportnum = panel().IPPORT->text();
}

// An accepted address joins the top of the address list, so that the
// settings file keeps it; the file stores the list, not the address itself.
void rememberAddress(const QString& address) {
    QComboBox* combo = panel().EDITIpAdress;
    // MatchFixedString ignores case, so an address that differs from a listed one only in capitals
    // is not added again. A listed address keeps its place.
    if (address.isEmpty() || combo->findText(address, Qt::MatchFixedString) >= 0) return;
    combo->insertItem(0, address);
    // Inserting above the current entry does not select the new one, so it is selected explicitly.
    combo->setCurrentIndex(0);
}

// Accept and Discard both end with the panel closed and the toggle off.
void closeConnectionPanel() {
    panel().HelpText3->setVisible(false);
    setValue(forms().main.TOGGBTNConnect, false);
    forms().connectionPanel->hide();
}

// Looks up the number in the field, which may differ from the port in force until an attempt, a
// baud-rate change or Accept takes it over.
void showPortDevice() {
    const int port = panel().NUMrs232comport->value();
    const QString device = resolvePortDevice(port);
    setValue(panel().PORTDEVICE,
             device.isEmpty() ? QStringLiteral("no device found for port %1").arg(port) : device);
}

void choosePortFromList(QListWidgetItem* item) {
    const int number = item->data(Qt::UserRole).toInt();
    // toInt gives 0 when an entry carries no usable number, so clicking such a line leaves the
    // port field alone.
    if (number < 1) return;
    setValue(panel().NUMrs232comport, number);
    showPortDevice();
}

// The fall-backs are taken first, for two reasons: Discard must return to what the panel showed on
// opening, and the next line reads the comtypeOld just stored. Accept starts disabled and waits
// for a successful attempt.
void openConnectionPanel() {
    takePanelFallbacks(true);
    showCommTypeFields(sensor().connection.comtypeOld);
    refreshPortDevices();
    panel().CBTNAcceptComSetting->setEnabled(false);
    panel().CBTNDiscardComSetting->setEnabled(true);
    forms().connectionPanel->show();
    forms().connectionPanel->raise();
}

void tryToConnect() {
    sensor().requestStop();
    ProcessSystemEvents(); // a running transfer sees the stop and ends
    // The port in force is remembered and closed before the panel's number replaces it. With port
    // 3 in force and 5 in the field, rs232portOld becomes 3, port 3 is closed and then 5 is
    // opened. Assigning the new number earlier would close the wrong port.
    sensor().connection.rs232portOld = sensor().connection.rs232port;
    sensor().connection.rs232baudrateOld = sensor().connection.rs232baudrate;
    CloseCom(sensor().connection.rs232port);
    sensor().connection.rs232port = uint16_t(panel().NUMrs232comport->value());
    sensor().connection.rs232baudrate = uint16_t(panel().DROPBaudRate->currentIndex());
    sensor().showLinkStatus(QStringLiteral("Init RS-232-COM-Port ..."));
    // An empty text clears the hint left by an earlier attempt.
    showConnectionHint({});
    const int opened =
        sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate);
    // A negative result means the port did not open, so no data exchange is tried. The hint gets
    // that result together with ECHO_OK, since no echo was awaited. Accept is disabled again in
    // case an earlier attempt had enabled it.
    if (opened < 0) {
        showPortHint(sensor().connection.rs232port, sensor().connection.rs232baudrate, opened,
                     ECHO_OK);
        panel().CBTNAcceptComSetting->setEnabled(false);
        return;
    }
    // Without an echo the start-up itself dims Accept, takes new fall-backs
    // and gives its hint.
    if (sensor().InitRS232DataExchange() == 1) {
        panel().CBTNAcceptComSetting->setEnabled(true);
        InitGUI();
    }
}

// The port is taken from the field before the session is asked to change the rate. The new index
// goes to the session as an argument and is not stored here.
void changeBaudRate() {
    sensor().connection.rs232port = uint16_t(panel().NUMrs232comport->value());
    if (sensor().changeBaudRate(panel().DROPBaudRate->currentIndex()))
        panel().CBTNTryToConnect->setEnabled(true);
}

// The order matters: the fields must be in force before they are copied to the fall-backs, and the
// address must be in the list before the file is written, or it would not be saved.
void acceptSettings() {
    takePanelSettings();
    rememberAddress(sensor().connection.szIPadress);
    // The baud-rate fall-back stays the rate in force before the last change.
    sensor().connection.comtypeOld = sensor().connection.comtype;
    sensor().connection.rs232portOld = sensor().connection.rs232port;
    sensor().connection.szIPadressOld = sensor().connection.szIPadress;
    sensor().connection.szIPportnumOld = sensor().connection.szIPportnum;
    WriteAppVarToIniFile(sensor().parameter, programPaths().appini_pathname);
    closeConnectionPanel();
}

// Settings are restored first and the fields are then filled from them, so both agree when the
// panel closes. This also undoes a type change, which takes effect as soon as it is selected.
void discardSettings() {
    sensor().connection.comtype = sensor().connection.comtypeOld;
    sensor().connection.rs232port = sensor().connection.rs232portOld;
    sensor().connection.rs232baudrate = sensor().connection.rs232baudrateOld;
    sensor().connection.szIPadress = sensor().connection.szIPadressOld;
    sensor().connection.szIPportnum = sensor().connection.szIPportnumOld;
    setValue(panel().DROPCommType, sensor().connection.comtype);
    setValue(panel().NUMrs232comport, sensor().connection.rs232port);
    setValue(panel().DROPBaudRate, sensor().connection.rs232baudrate);
    setValue(panel().EDITIpAdress, sensor().connection.szIPadress);
    setValue(panel().IPPORT, sensor().connection.szIPportnum);
    showCommTypeFields(sensor().connection.comtype);
    showPortDevice();
    panel().CBTNAcceptComSetting->setEnabled(false);
    closeConnectionPanel();
}

// Right-click help of the panel's buttons, in the connection help box above them.
void connectionHelp(QWidget* control, const char* text, int dx) {
    ContextHelp(control, QString::fromLatin1(text), dx, -65, false, HelpBox::Connection);
}

} // namespace

// Copies from the fields, not from the settings in force. With withBaudRate false the earlier
// baud-rate fall-back survives, even if the drop-down shows another rate.
void takePanelFallbacks(bool withBaudRate) {
    sensor().connection.comtypeOld = uint16_t(panelCommType());
    sensor().connection.rs232portOld = uint16_t(panel().NUMrs232comport->value());
    if (withBaudRate)
        sensor().connection.rs232baudrateOld = uint16_t(panel().DROPBaudRate->currentIndex());
    sensor().connection.szIPadressOld = panel().EDITIpAdress->currentText();
    sensor().connection.szIPportnumOld = panel().IPPORT->text();
}

// Runs when the session reports that no sensor was found. The 0 passed to the hint stands where
// tryToConnect passes the result of opening the port: it is not negative, so the echo result
// carries the reason. The toggle is set by hand because the panel opens without a click on it.
void offerConnectionPanel(int port, int baudIndex, int echoResult) {
    showPortHint(port, baudIndex, 0, echoResult);
    setValue(forms().main.TOGGBTNConnect, true);
    panel().CBTNAcceptComSetting->setEnabled(false);
    takePanelFallbacks(false);
    refreshPortDevices();
    forms().connectionPanel->show();
    forms().connectionPanel->raise();
    dimSensorCommands(true);
}

void showCommTypeFields(int type) {
    const bool serial = type == kTypeRS232;
    for (QWidget* field : std::initializer_list<QWidget*>{panel().NUMrs232comport,
                                                          panel().DROPBaudRate, panel().RS232GROUP})
        field->setVisible(serial);
    // An open address list is closed before its combo box is hidden.
    if (serial) panel().EDITIpAdress->hidePopup();
    for (QWidget* field :
         std::initializer_list<QWidget*>{panel().EDITIpAdress, panel().IPPORT, panel().TCPGROUP})
        field->setVisible(!serial);
    // There is no TCP/IP transport: the panel says so and offers no attempt.
    panel().CBTNTryToConnect->setEnabled(serial);
    // Going back to RS-232 clears the hint only if it is the TCP/IP one, so a message about a
    // failed port stays readable.
    if (!serial)
        showConnectionHint(kTcpUnavailable);
    else if (connectionHintText() == kTcpUnavailable)
        showConnectionHint({});
}

// clear() deletes the old entries, and the list owns the new ones. The port number travels in
// UserRole, where choosePortFromList reads it, so the displayed text can change freely.
void refreshPortDevices() {
    auto* list = panel().PORTLIST;
    list->clear();
    for (const SerialPortLine& line : serialPortLines()) {
        auto* item = new QListWidgetItem(line.text);
        item->setData(Qt::UserRole, line.number);
        list->addItem(item);
    }
    showPortDevice();
}

void installConnectionCallbacks() {
    InstallCtrlCallback(forms().main.TOGGBTNConnect, CC_TOGGBTNConnect);
    InstallCtrlCallback(panel().DROPCommType, CC_DROPCommType);
    InstallCtrlCallback(panel().NUMrs232comport, CC_NUMrs232comport);
    InstallCtrlCallback(panel().CBTNTryToConnect, CC_CBTNTryToConnect);
    InstallCtrlCallback(panel().CBTNChangeBaudRate, CC_CBTNChangeBaudRate);
    InstallCtrlCallback(panel().CBTNAcceptComSetting, CC_CBTNAcceptComSetting);
    InstallCtrlCallback(panel().CBTNDiscardComSetting, CC_CBTNDiscardComSetting);
    panel().DROPCommType->setItemData(1, QStringLiteral("not available in this version"),
                                      Qt::ToolTipRole);
    auto* list = panel().PORTLIST;
    QObject::disconnect(list, nullptr, forms().connectionPanel,
                        nullptr); // installing twice connects once
    // The panel is named as receiver because the disconnect above matches on it. A double click
    // can raise both signals, which does no harm: the same number is just set twice.
    QObject::connect(list, &QListWidget::itemClicked, forms().connectionPanel, choosePortFromList);
    QObject::connect(list, &QListWidget::itemActivated, forms().connectionPanel,
                     choosePortFromList);
}

int CC_TOGGBTNConnect(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT: {
        // Only Accept and Discard switch the toggle off; a click on it while
        // the panel is open changes nothing.
        const bool open = !forms().connectionPanel->isHidden();
        // The click has already flipped the toggle, so it is switched back on even when the panel
        // was open.
        setValue(forms().main.TOGGBTNConnect, true);
        if (!open) openConnectionPanel();
        break;
    }
    case EVENT_LEFT_CLICK:
        sensor().requestStop();
        break;
    case EVENT_RIGHT_CLICK:
        ContextHelp(forms().main.TOGGBTNConnect,
                    QStringLiteral("CONNECT-BUTTON:\nOpens a popup-window to preset some\n"
                                   "settings for the serial rs232 data-transfer"),
                    10, -60);
        break;
    }
    return 0;
}

int CC_DROPCommType(QWidget*, int event) {
    if (event != EVENT_COMMIT) return 0;
    // The type is put in force at once, unlike the port number, so that only Discard brings the
    // former one back from comtypeOld.
    sensor().connection.comtype = uint16_t(panelCommType());
    showCommTypeFields(sensor().connection.comtype);
    return 0;
}

int CC_NUMrs232comport(QWidget*, int event) {
    if (event == EVENT_COMMIT) showPortDevice();
    return 0;
}

int CC_CBTNTryToConnect(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT:
        // There is no TCP/IP transport: with that type the button does nothing.
        if (panelCommType() == kTypeRS232) tryToConnect();
        break;
    case EVENT_LEFT_CLICK:
        sensor().requestStop();
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(panel().CBTNTryToConnect,
                       "TRY TO CONNECT BUTTON:\nOutputs a serial data-frame to sensor and\n"
                       "waiting for an echo! The data-frame is sent\nwith the preset baudrate "
                       "and rs232port port number.",
                       15);
        break;
    }
    return 0;
}

int CC_CBTNChangeBaudRate(QWidget*, int event) {
    if (event == EVENT_COMMIT) changeBaudRate();
    if (event == EVENT_LEFT_CLICK) {
        // The stop request goes before the dummy frame, and the rate itself changes only on the
        // commit.
        sensor().requestStop();
        sensor().WriteDummyFrame();
    }
    return 0;
}

int CC_CBTNAcceptComSetting(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT:
        acceptSettings();
        break;
    case EVENT_LEFT_CLICK:
        sensor().requestStop();
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(panel().CBTNAcceptComSetting,
                       "ACCEPT COM SETTINGS BUTTON:\nExit the CONNECT-popup-window !\nStore "
                       "actual settings for baudrate and rs232port port number.",
                       10);
        break;
    }
    return 0;
}

int CC_CBTNDiscardComSetting(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT:
        discardSettings();
        break;
    case EVENT_LEFT_CLICK:
        sensor().requestStop();
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(panel().CBTNDiscardComSetting,
                       "DISCARD BUTTON:\nExit the CONNECT-popup-window !\nUse old settings for "
                       "baudrate and rs232port port number.",
                       -200);
        break;
    }
    return 0;
}
