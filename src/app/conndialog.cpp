// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/conndialog.h"

#include "app/shell.h"
#include "params/settings.h"
#include "platform/appdir.h"

#include "connhint.h"
#include "core/parameters.h"
#include "views/commandstates.h"
#include "views/sensor.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "ui/ids.h"

#include <QComboBox>
#include <QListWidget>
#include <QWidget>

namespace {

constexpr int kTypeRS232 = 0;

QComboBox* addressCombo() {
    return qobject_cast<QComboBox*>(Ctrl(pConn, CONN::EDITIpAdress));
}

int panelCommType() {
    return GetCtrlInt(pConn, CONN::DROPCommType);
}

// The settings the panel shows become the settings in force.
void takePanelSettings() {
    sensor().connection.comtype = uint16_t(panelCommType());
    sensor().connection.rs232port = uint16_t(GetCtrlInt(pConn, CONN::NUMrs232comport));
    sensor().connection.rs232baudrate = uint16_t(GetCtrlInt(pConn, CONN::DROPBaudRate));
    sensor().connection.szIPadress = GetCtrlText(pConn, CONN::EDITIpAdress);
    sensor().connection.szIPportnum = GetCtrlText(pConn, CONN::IPPORT);
}

// An accepted address joins the top of the address list, so that the
// settings file keeps it; the file stores the list, not the address itself.
void rememberAddress(const QString& address) {
    QComboBox* combo = addressCombo();
    if (address.isEmpty() || combo->findText(address, Qt::MatchFixedString) >= 0) return;
    combo->insertItem(0, address);
    combo->setCurrentIndex(0);
}

// Accept and Discard both end with the panel closed and the toggle off.
void closeConnectionPanel() {
    SetCtrlVisible(pConn, CONN::HelpText3, false);
    SetCtrlVal(pPA, PA::TOGGBTNConnect, 0);
    pConn->hide();
}

void showPortDevice() {
    const int port = GetCtrlInt(pConn, CONN::NUMrs232comport);
    const QString device = resolvePortDevice(port);
    SetCtrlVal(pConn, CONN::PORTDEVICE,
               device.isEmpty() ? QStringLiteral("no device found for port %1").arg(port) : device);
}

// One line per system port: the number that opens it and its device. A
// com<n> entry beside the program can send a number elsewhere; the line then
// says where that number leads instead.
QListWidgetItem* portListItem(int number, const QString& device) {
    QString text = QStringLiteral("%1  %2").arg(number).arg(device);
    const QString opened = resolvePortDevice(number);
    if (opened != device)
        text += QStringLiteral("  (port %1 opens %2)")
                    .arg(number)
                    .arg(opened.isEmpty() ? QStringLiteral("nothing") : opened);
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, number);
    return item;
}

void choosePortFromList(QListWidgetItem* item) {
    const int number = item->data(Qt::UserRole).toInt();
    if (number < 1) return;
    SetCtrlVal(pConn, CONN::NUMrs232comport, number);
    showPortDevice();
}

void openConnectionPanel() {
    takePanelFallbacks(true);
    showCommTypeFields(sensor().connection.comtypeOld);
    refreshPortDevices();
    SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, true);
    SetCtrlDimmed(pConn, CONN::CBTNDiscardComSetting, false);
    pConn->show();
    pConn->raise();
}

void tryToConnect() {
    sensor().line.stop_flag = STOP_STOPPED;
    ProcessSystemEvents(); // a running transfer sees the stop and ends
    sensor().connection.rs232portOld = sensor().connection.rs232port;
    sensor().connection.rs232baudrateOld = sensor().connection.rs232baudrate;
    CloseCom(sensor().connection.rs232port);
    sensor().connection.rs232port = uint16_t(GetCtrlInt(pConn, CONN::NUMrs232comport));
    sensor().connection.rs232baudrate = uint16_t(GetCtrlInt(pConn, CONN::DROPBaudRate));
    sensor().showLinkStatus(QStringLiteral("Init RS-232-COM-Port ..."));
    showConnectionHint({});
    const int opened = sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate);
    if (opened < 0) {
        showPortHint(sensor().connection.rs232port, sensor().connection.rs232baudrate, opened, ECHO_OK);
        SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, true);
        return;
    }
    // Without an echo the start-up itself dims Accept, takes new fall-backs
    // and gives its hint.
    if (sensor().InitRS232DataExchange() == 1) {
        SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, false);
        InitGUI();
    }
}

void changeBaudRate() {
    sensor().connection.rs232port = uint16_t(GetCtrlInt(pConn, CONN::NUMrs232comport));
    if (sensor().changeBaudRate(GetCtrlInt(pConn, CONN::DROPBaudRate)))
        SetCtrlDimmed(pConn, CONN::CBTNTryToConnect, false);
}

void acceptSettings() {
    takePanelSettings();
    rememberAddress(sensor().connection.szIPadress);
    // The baud-rate fall-back stays the rate in force before the last change.
    sensor().connection.comtypeOld = sensor().connection.comtype;
    sensor().connection.rs232portOld = sensor().connection.rs232port;
    sensor().connection.szIPadressOld = sensor().connection.szIPadress;
    sensor().connection.szIPportnumOld = sensor().connection.szIPportnum;
    WriteAppVarToIniFile(sensor().parameter, paths.appini_pathname);
    closeConnectionPanel();
}

void discardSettings() {
    sensor().connection.comtype = sensor().connection.comtypeOld;
    sensor().connection.rs232port = sensor().connection.rs232portOld;
    sensor().connection.rs232baudrate = sensor().connection.rs232baudrateOld;
    sensor().connection.szIPadress = sensor().connection.szIPadressOld;
    sensor().connection.szIPportnum = sensor().connection.szIPportnumOld;
    SetCtrlVal(pConn, CONN::DROPCommType, sensor().connection.comtype);
    SetCtrlVal(pConn, CONN::NUMrs232comport, sensor().connection.rs232port);
    SetCtrlVal(pConn, CONN::DROPBaudRate, sensor().connection.rs232baudrate);
    SetCtrlVal(pConn, CONN::EDITIpAdress, sensor().connection.szIPadress);
    SetCtrlVal(pConn, CONN::IPPORT, sensor().connection.szIPportnum);
    showCommTypeFields(sensor().connection.comtype);
    showPortDevice();
    SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, true);
    closeConnectionPanel();
}

// Right-click help of the panel's buttons, in the connection help box above them.
void connectionHelp(const char* control, const char* text, int dx) {
    ContextHelp(pConn, control, QString::fromLatin1(text), dx, -65, false, HelpBox::Connection);
}

} // namespace

void takePanelFallbacks(bool withBaudRate) {
    sensor().connection.comtypeOld = uint16_t(panelCommType());
    sensor().connection.rs232portOld = uint16_t(GetCtrlInt(pConn, CONN::NUMrs232comport));
    if (withBaudRate) sensor().connection.rs232baudrateOld = uint16_t(GetCtrlInt(pConn, CONN::DROPBaudRate));
    sensor().connection.szIPadressOld = GetCtrlText(pConn, CONN::EDITIpAdress);
    sensor().connection.szIPportnumOld = GetCtrlText(pConn, CONN::IPPORT);
}

void offerConnectionPanel(int port, int baudIndex, int echoResult) {
    showPortHint(port, baudIndex, 0, echoResult);
    SetCtrlVal(pPA, PA::TOGGBTNConnect, 1);
    SetCtrlDimmed(pConn, CONN::CBTNAcceptComSetting, true);
    takePanelFallbacks(false);
    refreshPortDevices();
    pConn->show();
    pConn->raise();
    dimSensorCommands(true);
}

void showCommTypeFields(int type) {
    const bool serial = type == kTypeRS232;
    for (const char* name : {CONN::NUMrs232comport, CONN::DROPBaudRate, CONN::RS232GROUP})
        SetCtrlVisible(pConn, name, serial);
    if (serial) addressCombo()->hidePopup();
    for (const char* name : {CONN::EDITIpAdress, CONN::IPPORT, CONN::TCPGROUP})
        SetCtrlVisible(pConn, name, !serial);
    // There is no TCP/IP transport: the panel says so and offers no attempt.
    SetCtrlDimmed(pConn, CONN::CBTNTryToConnect, !serial);
    if (!serial)
        showConnectionHint(kTcpUnavailable);
    else if (connectionHintText() == kTcpUnavailable)
        showConnectionHint({});
}

void refreshPortDevices() {
    auto* list = qobject_cast<QListWidget*>(Ctrl(pConn, CONN::PORTLIST));
    list->clear();
    const QStringList devices = systemSerialPorts();
    for (int i = 0; i < devices.size(); ++i)
        list->addItem(portListItem(i + 1, devices.at(i)));
    if (devices.isEmpty()) list->addItem(QStringLiteral("no serial port found on this system"));
    showPortDevice();
}

void installConnectionCallbacks() {
    InstallCtrlCallback(Ctrl(pPA, PA::TOGGBTNConnect), CC_TOGGBTNConnect);
    InstallCtrlCallback(Ctrl(pConn, CONN::DROPCommType), CC_DROPCommType);
    InstallCtrlCallback(Ctrl(pConn, CONN::NUMrs232comport), CC_NUMrs232comport);
    InstallCtrlCallback(Ctrl(pConn, CONN::CBTNTryToConnect), CC_CBTNTryToConnect);
    InstallCtrlCallback(Ctrl(pConn, CONN::CBTNChangeBaudRate), CC_CBTNChangeBaudRate);
    InstallCtrlCallback(Ctrl(pConn, CONN::CBTNAcceptComSetting), CC_CBTNAcceptComSetting);
    InstallCtrlCallback(Ctrl(pConn, CONN::CBTNDiscardComSetting), CC_CBTNDiscardComSetting);
    qobject_cast<QComboBox*>(Ctrl(pConn, CONN::DROPCommType))
        ->setItemData(1, QStringLiteral("not available in this version"), Qt::ToolTipRole);
    auto* list = qobject_cast<QListWidget*>(Ctrl(pConn, CONN::PORTLIST));
    QObject::disconnect(list, nullptr, pConn, nullptr); // installing twice connects once
    QObject::connect(list, &QListWidget::itemClicked, pConn, choosePortFromList);
    QObject::connect(list, &QListWidget::itemActivated, pConn, choosePortFromList);
}

int CC_TOGGBTNConnect(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT: {
        // Only Accept and Discard switch the toggle off; a click on it while
        // the panel is open changes nothing.
        const bool open = !pConn->isHidden();
        SetCtrlVal(pPA, PA::TOGGBTNConnect, 1);
        if (!open) openConnectionPanel();
        break;
    }
    case EVENT_LEFT_CLICK:
        sensor().line.stop_flag = STOP_STOPPED;
        break;
    case EVENT_RIGHT_CLICK:
        ContextHelp(pPA, PA::TOGGBTNConnect,
                    QStringLiteral("CONNECT-BUTTON:\nOpens a popup-window to preset some\n"
                                   "settings for the serial rs232 data-transfer"),
                    10, -60);
        break;
    }
    return 0;
}

int CC_DROPCommType(QWidget*, int event) {
    if (event != EVENT_COMMIT) return 0;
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
        sensor().line.stop_flag = STOP_STOPPED;
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(CONN::CBTNTryToConnect,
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
        sensor().line.stop_flag = STOP_STOPPED;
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
        sensor().line.stop_flag = STOP_STOPPED;
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(CONN::CBTNAcceptComSetting,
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
        sensor().line.stop_flag = STOP_STOPPED;
        break;
    case EVENT_RIGHT_CLICK:
        connectionHelp(CONN::CBTNDiscardComSetting,
                       "DISCARD BUTTON:\nExit the CONNECT-popup-window !\nUse old settings for "
                       "baudrate and rs232port port number.",
                       -200);
        break;
    }
    return 0;
}
