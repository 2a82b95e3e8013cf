// SPDX-License-Identifier: GPL-3.0-or-later
// Object names of the controls that the link still addresses by name, as
// Ctrl(pPA, PA::STATUSLINE). Everything else reaches the controls through the
// typed forms of ui/forms.h, where a misspelt control fails to build.
//
// Rings are QComboBoxes whose entry index is the value they stand for. The
// graphs are GraphCtrl, the roll graph GRAPHRaw a StripChartCtrl. Captions
// that share the visibility of their fields live in a group box (RS232GROUP,
// TCPGROUP).
#pragma once

// Main panel: commands, transfer target, graphs, live values, status line.
namespace PA {
inline constexpr char BTNRun[] = "BTNRun";
inline constexpr char BTNStop[] = "BTNStop";
inline constexpr char BTNVideo[] = "BTNVideo";
inline constexpr char TOGGBTNConnect[] = "TOGGBTNConnect";
inline constexpr char RBTRam[] = "RBTRam";
inline constexpr char RBTEeprom[] = "RBTEeprom";
inline constexpr char RBTFile[] = "RBTFile";
inline constexpr char BTNSend[] = "BTNSend";
inline constexpr char BTNGet[] = "BTNGet";
// video graph
inline constexpr char GRAPHVideo[] = "GRAPHVideo";
// second video graph, x axis 1 ... 256
inline constexpr char GRAPHData[] = "GRAPHData";
// roll graph (StripChartCtrl)
inline constexpr char GRAPHRaw[] = "GRAPHRaw";
inline constexpr char TOGGButtonRaw[] = "TOGGButtonRaw";
inline constexpr char TOGGButtonZoom[] = "TOGGButtonZoom";
// video bar graph
inline constexpr char BARGRAPH[] = "BARGRAPH";
// live value displays: left edge and measured value in pixels, measured
// value and upper tolerance in millimetres
inline constexpr char LEFTEDGE[] = "LEFTEDGE";
inline constexpr char PIXELVALUE[] = "PIXELVALUE";
inline constexpr char MMVALUE[] = "MMVALUE";
inline constexpr char TOLHIGH[] = "TOLHIGH";
inline constexpr char ButtonReset[] = "ButtonReset";
inline constexpr char STATUSLINE[] = "STATUSLINE";
// port-number indicator
inline constexpr char PORTNUM[] = "PORTNUM";
// main help box
inline constexpr char HelpText1[] = "HelpText1";

// Every name above, for the test that checks them against the panel.
inline constexpr const char* ALL[] = {
    BTNRun,        BTNStop,        BTNVideo,   TOGGBTNConnect, RBTRam,     RBTEeprom,
    RBTFile,       BTNSend,        BTNGet,     GRAPHVideo,     GRAPHData,  GRAPHRaw,
    TOGGButtonRaw, TOGGButtonZoom, BARGRAPH,   LEFTEDGE,       PIXELVALUE, MMVALUE,
    TOLHIGH,       ButtonReset,    STATUSLINE, PORTNUM,        HelpText1,
};
} // namespace PA

// Parameter panel 2: video threshold and teach.
namespace PARA2 {
inline constexpr char DROPvthdmode[] = "DROPvthdmode";
inline constexpr char CBTNSaveThreshold[] = "CBTNSaveThreshold";
inline constexpr char ButtonTeach[] = "ButtonTeach";

// Every name above, for the test that checks them against the panel.
inline constexpr const char* ALL[] = {DROPvthdmode, CBTNSaveThreshold, ButtonTeach};
} // namespace PARA2

// Calibration: sensor information and the calibration mode.
namespace CALIB {
// sensor information box, four lines
inline constexpr char SENSORINFO[] = "SENSORINFO";
// CCD-CALIBRATION-MODE switch (ModeSwitch): its caption names the current state
inline constexpr char BINSWopmode[] = "BINSWopmode";

// Every name above, for the test that checks them against the panel.
inline constexpr const char* ALL[] = {SENSORINFO, BINSWopmode};
} // namespace CALIB

// Connection panel.
namespace CONN {
inline constexpr char DROPCommType[] = "DROPCommType";
// the TCP/IP fields with their captions
inline constexpr char TCPGROUP[] = "TCPGROUP";
// the further element of the RS-232 group, with its captions
inline constexpr char RS232GROUP[] = "RS232GROUP";
// device the port number resolves to
inline constexpr char PORTDEVICE[] = "PORTDEVICE";
// the system's serial ports
inline constexpr char PORTLIST[] = "PORTLIST";
inline constexpr char NUMrs232comport[] = "NUMrs232comport";
inline constexpr char DROPBaudRate[] = "DROPBaudRate";
inline constexpr char CBTNChangeBaudRate[] = "CBTNChangeBaudRate";
// IP-address combo box, hidden at start
inline constexpr char EDITIpAdress[] = "EDITIpAdress";
// IP-port field
inline constexpr char IPPORT[] = "IPPORT";
// status box
inline constexpr char CONNSTATUS[] = "CONNSTATUS";
inline constexpr char CBTNTryToConnect[] = "CBTNTryToConnect";
inline constexpr char CBTNAcceptComSetting[] = "CBTNAcceptComSetting";
inline constexpr char CBTNDiscardComSetting[] = "CBTNDiscardComSetting";
// connection help box
inline constexpr char HelpText3[] = "HelpText3";

// Every name above, for the test that checks them against the panel.
inline constexpr const char* ALL[] = {
    DROPCommType,
    TCPGROUP,
    RS232GROUP,
    PORTDEVICE,
    PORTLIST,
    NUMrs232comport,
    DROPBaudRate,
    CBTNChangeBaudRate,
    EDITIpAdress,
    IPPORT,
    CONNSTATUS,
    CBTNTryToConnect,
    CBTNAcceptComSetting,
    CBTNDiscardComSetting,
    HelpText3,
};
} // namespace CONN
