// SPDX-License-Identifier: GPL-3.0-or-later
// Object names of the controls on the six panels, so that code addresses a
// control as Ctrl(pPA, PA::STATUSLINE) and a renamed control fails to build.
//
// Rings are QComboBoxes whose entry index is the value they stand for, with
// one exception: THDSOURCE lists "RAM", "EEPROM" and stands for index + 1
// (RAM = 1, EEPROM = 2). The graphs are GraphCtrl, the roll graph GRAPHRaw a
// StripChartCtrl. Captions that share the visibility of their fields live in
// a group box named here (ANAGROUP, RS232GROUP, TCPGROUP). Other captions
// (LBL...) and decorative frames (GRP...) are not listed.
#pragma once

// Main panel: panel selector, commands, transfer target, graphs, live values, status line.
namespace PA {
// banner area behind the banner texts
inline constexpr char BANNER[] = "BANNER";
// logo picture of the banner
inline constexpr char LOGO[] = "LOGO";
inline constexpr char TOGGBTN_Para1[] = "TOGGBTN_Para1";
inline constexpr char TOGGBTN_Para2[] = "TOGGBTN_Para2";
inline constexpr char TOGGBTN_Recorder[] = "TOGGBTN_Recorder";
inline constexpr char TOGGBTN_Calib[] = "TOGGBTN_Calib";
inline constexpr char BTNRun[] = "BTNRun";
inline constexpr char BTNStop[] = "BTNStop";
inline constexpr char BTNVideo[] = "BTNVideo";
inline constexpr char TOGGBTNConnect[] = "TOGGBTNConnect";
inline constexpr char RBTRam[] = "RBTRam";
inline constexpr char RBTEeprom[] = "RBTEeprom";
inline constexpr char RBTFile[] = "RBTFile";
inline constexpr char BTNSend[] = "BTNSend";
inline constexpr char BTNGet[] = "BTNGet";
// export and import of both sets as a column-format file
inline constexpr char BTNExportCfg[] = "BTNExportCfg";
inline constexpr char BTNImportCfg[] = "BTNImportCfg";
// video graph
inline constexpr char GRAPHVideo[] = "GRAPHVideo";
// second video graph, x axis 1 ... 256
inline constexpr char GRAPHData[] = "GRAPHData";
// roll graph (StripChartCtrl)
inline constexpr char GRAPHRaw[] = "GRAPHRaw";
inline constexpr char TOGGButtonRaw[] = "TOGGButtonRaw";
inline constexpr char TOGGButtonZoom[] = "TOGGButtonZoom";
// E-BEG
inline constexpr char NEDITEdgeLeft[] = "NEDITEdgeLeft";
// E-END
inline constexpr char NEDITEdgeRight[] = "NEDITEdgeRight";
// video bar graph
inline constexpr char BARGRAPH[] = "BARGRAPH";
// live value displays: edges and measured value in pixels, measured value and tolerances in
// millimetres
inline constexpr char LEFTEDGE[] = "LEFTEDGE";
inline constexpr char RIGHTEDGE[] = "RIGHTEDGE";
inline constexpr char PIXELVALUE[] = "PIXELVALUE";
inline constexpr char MMVALUE[] = "MMVALUE";
inline constexpr char TOLHIGH[] = "TOLHIGH";
inline constexpr char TOLLOW[] = "TOLLOW";
// tolerance state beside the value display: "IN", "OUT", or a dash before the
// first measurement
inline constexpr char TOLSTATE[] = "TOLSTATE";
// frame of the analog-output group, with its captions
inline constexpr char ANAGROUP[] = "ANAGROUP";
// analog output value, maximum and minimum displays
inline constexpr char OUTVALUE[] = "OUTVALUE";
inline constexpr char MAXVALUE[] = "MAXVALUE";
inline constexpr char MINVALUE[] = "MINVALUE";
inline constexpr char ButtonReset[] = "ButtonReset";
inline constexpr char STATUSLINE[] = "STATUSLINE";
// port-number indicator
inline constexpr char PORTNUM[] = "PORTNUM";
// main help box
inline constexpr char HelpText1[] = "HelpText1";
// graph help box
inline constexpr char HelpText2[] = "HelpText2";
// Layout: the area that holds the four child panels on top of each other, the
// scroll area around everything below the banner and the widget it scrolls.
inline constexpr char CHILDAREA[] = "CHILDAREA";
inline constexpr char PANELSCROLL[] = "PANELSCROLL";
inline constexpr char PANELAREA[] = "PANELAREA";
// Not a control: the empty horizontal layout (QHBoxLayout) beside the status
// line that takes the link indicator.
inline constexpr char LINKSTATE[] = "LINKSTATE";

// Every control above, for code and tests that walk a panel's controls.
inline constexpr const char* ALL[] = {
    BANNER,      LOGO,      TOGGBTN_Para1, TOGGBTN_Para2,  TOGGBTN_Recorder, TOGGBTN_Calib,
    BTNRun,      BTNStop,   BTNVideo,      TOGGBTNConnect, RBTRam,           RBTEeprom,
    RBTFile,     BTNSend,   BTNGet,        BTNExportCfg,   BTNImportCfg,     GRAPHVideo,
    GRAPHData,   GRAPHRaw,  TOGGButtonRaw, TOGGButtonZoom, NEDITEdgeLeft,    NEDITEdgeRight,
    BARGRAPH,    LEFTEDGE,  RIGHTEDGE,     PIXELVALUE,     MMVALUE,          TOLHIGH,
    TOLLOW,      ANAGROUP,  OUTVALUE,      MAXVALUE,       MINVALUE,         ButtonReset,
    STATUSLINE,  PORTNUM,   HelpText1,     HelpText2,      TOLSTATE,         CHILDAREA,
    PANELSCROLL, PANELAREA,
};
} // namespace PA

// Parameter panel 1: evaluation, tolerances, housing controls, averaging, outputs.
namespace PARA1 {
inline constexpr char DROPevalmode[] = "DROPevalmode";
// upper tolerance
inline constexpr char NEDITToleranceUP[] = "NEDITToleranceUP";
// lower tolerance
inline constexpr char NEDITTolerance[] = "NEDITTolerance";
inline constexpr char DROPhardware[] = "DROPhardware";
inline constexpr char DROPaverage[] = "DROPaverage";
inline constexpr char DROPpolarity[] = "DROPpolarity";
inline constexpr char DROPanaMode[] = "DROPanaMode";
inline constexpr char DROPzoomMode[] = "DROPzoomMode";

// Every control above, for code and tests that walk a panel's controls.
inline constexpr const char* ALL[] = {
    DROPevalmode, NEDITToleranceUP, NEDITTolerance, DROPhardware,
    DROPaverage,  DROPpolarity,     DROPanaMode,    DROPzoomMode,
};
} // namespace PARA1

// Parameter panel 2: light power, video threshold, trigger, filter, teach.
namespace PARA2 {
inline constexpr char SLIDEpower[] = "SLIDEpower";
inline constexpr char DROPvthdmode[] = "DROPvthdmode";
inline constexpr char SLIDEVideoThreshold[] = "SLIDEVideoThreshold";
// threshold-source selector: value = index + 1
inline constexpr char THDSOURCE[] = "THDSOURCE";
inline constexpr char CBTNSaveThreshold[] = "CBTNSaveThreshold";
inline constexpr char DROP_TrigMode[] = "DROP_TrigMode";
inline constexpr char DROP_FilterType[] = "DROP_FilterType";
inline constexpr char NEDITTeach[] = "NEDITTeach";
inline constexpr char ButtonTeach[] = "ButtonTeach";
// the numbers beside the two sliders
inline constexpr char POWERVALUE[] = "POWERVALUE";
inline constexpr char THRESHOLDVALUE[] = "THRESHOLDVALUE";

// Every control above, for code and tests that walk a panel's controls.
inline constexpr const char* ALL[] = {
    SLIDEpower,        DROPvthdmode,  SLIDEVideoThreshold, THDSOURCE,
    CBTNSaveThreshold, DROP_TrigMode, DROP_FilterType,     NEDITTeach,
    ButtonTeach,       POWERVALUE,    THRESHOLDVALUE,
};
} // namespace PARA2

// Data recorder.
namespace REC {
// record file-name box
inline constexpr char RECFILE[] = "RECFILE";
inline constexpr char PICBTNrecfile[] = "PICBTNrecfile";
inline constexpr char DROPrs232mode[] = "DROPrs232mode";
inline constexpr char NUMsample[] = "NUMsample";
inline constexpr char NUMinctime[] = "NUMinctime";
inline constexpr char CBTNStartRecord[] = "CBTNStartRecord";
inline constexpr char PICBTNStopRecord[] = "PICBTNStopRecord";
// recorder status box
inline constexpr char RECSTATUS[] = "RECSTATUS";
// sample counter
inline constexpr char RECCOUNT[] = "RECCOUNT";
// start date and time displays
inline constexpr char RECDATE[] = "RECDATE";
inline constexpr char RECTIME[] = "RECTIME";
// recording-time displays
inline constexpr char RECDAYS[] = "RECDAYS";
inline constexpr char RECHOURS[] = "RECHOURS";
inline constexpr char RECMINUTES[] = "RECMINUTES";
inline constexpr char RECSECONDS[] = "RECSECONDS";
// statistics of the recording: the measured value in micrometres (UM...) and
// in pixels (PX...): count, mean, standard deviation, minimum, maximum, range,
// Cp and Cpk
inline constexpr char UMCOUNT[] = "UMCOUNT";
inline constexpr char UMMEAN[] = "UMMEAN";
inline constexpr char UMSDEV[] = "UMSDEV";
inline constexpr char UMMIN[] = "UMMIN";
inline constexpr char UMMAX[] = "UMMAX";
inline constexpr char UMRANGE[] = "UMRANGE";
inline constexpr char UMCP[] = "UMCP";
inline constexpr char UMCPK[] = "UMCPK";
inline constexpr char PXCOUNT[] = "PXCOUNT";
inline constexpr char PXMEAN[] = "PXMEAN";
inline constexpr char PXSDEV[] = "PXSDEV";
inline constexpr char PXMIN[] = "PXMIN";
inline constexpr char PXMAX[] = "PXMAX";
inline constexpr char PXRANGE[] = "PXRANGE";
inline constexpr char PXCP[] = "PXCP";
inline constexpr char PXCPK[] = "PXCPK";

// Every control above, for code and tests that walk a panel's controls.
inline constexpr const char* ALL[] = {
    RECFILE,
    PICBTNrecfile,
    DROPrs232mode,
    NUMsample,
    NUMinctime,
    CBTNStartRecord,
    PICBTNStopRecord,
    RECSTATUS,
    RECCOUNT,
    RECDATE,
    RECTIME,
    RECDAYS,
    RECHOURS,
    RECMINUTES,
    RECSECONDS,
    UMCOUNT,
    UMMEAN,
    UMSDEV,
    UMMIN,
    UMMAX,
    UMRANGE,
    UMCP,
    UMCPK,
    PXCOUNT,
    PXMEAN,
    PXSDEV,
    PXMIN,
    PXMAX,
    PXRANGE,
    PXCP,
    PXCPK,
};
} // namespace REC

// Calibration: sensor information, diameter and distance calibration, scale in force.
namespace CALIB {
// sensor information box, four lines
inline constexpr char SENSORINFO[] = "SENSORINFO";
// CCD-CALIBRATION-MODE switch (ModeSwitch): its caption names the current state
inline constexpr char BINSWopmode[] = "BINSWopmode";
// action text box
inline constexpr char TBOXcalibaction[] = "TBOXcalibaction";
// step check boxes
inline constexpr char CheckStep1[] = "CheckStep1";
inline constexpr char CheckStep2[] = "CheckStep2";
// diameter-mode controls: the captions of the reference fields
inline constexpr char DIAMMODE1[] = "DIAMMODE1";
// reference diameters, micrometres
inline constexpr char REFVALUE1[] = "REFVALUE1";
inline constexpr char DIAMMODE2[] = "DIAMMODE2";
inline constexpr char REFVALUE2[] = "REFVALUE2";
// live measured values, pixels
inline constexpr char LIVEVALUE1[] = "LIVEVALUE1";
inline constexpr char LIVEVALUE2[] = "LIVEVALUE2";
// distance-mode control: the caption of the slope displays
inline constexpr char DISTMODE[] = "DISTMODE";
// edge slope displays
inline constexpr char SLOPELEFT[] = "SLOPELEFT";
inline constexpr char SLOPERIGHT[] = "SLOPERIGHT";
inline constexpr char ButtonAcceptObject1[] = "ButtonAcceptObject1";
inline constexpr char ButtonAcceptObject2[] = "ButtonAcceptObject2";
inline constexpr char ButtonDoFit[] = "ButtonDoFit";
// fit results
inline constexpr char FITSLOPE[] = "FITSLOPE";
inline constexpr char ButtonSaveCalValues[] = "ButtonSaveCalValues";
inline constexpr char FITINTERCEPT[] = "FITINTERCEPT";
inline constexpr char DiscardCalibration[] = "DiscardCalibration";
// the further calibration button
inline constexpr char CALIBFURTHER[] = "CALIBFURTHER";
// scale in force: micrometres per pixel (um-Slope / 1024), dimmed at start
inline constexpr char SLOPE[] = "SLOPE";
// offset in force: micrometres (um-Offset - 32767)
inline constexpr char OFFSET[] = "OFFSET";
// service controls, hidden at start
inline constexpr char WriteXFLASH[] = "WriteXFLASH";
inline constexpr char TOGBTN_DivCorrection[] = "TOGBTN_DivCorrection";

// Every control above, for code and tests that walk a panel's controls.
inline constexpr const char* ALL[] = {
    SENSORINFO,
    BINSWopmode,
    TBOXcalibaction,
    CheckStep1,
    CheckStep2,
    DIAMMODE1,
    REFVALUE1,
    DIAMMODE2,
    REFVALUE2,
    LIVEVALUE1,
    LIVEVALUE2,
    DISTMODE,
    SLOPELEFT,
    SLOPERIGHT,
    ButtonAcceptObject1,
    ButtonAcceptObject2,
    ButtonDoFit,
    FITSLOPE,
    ButtonSaveCalValues,
    FITINTERCEPT,
    DiscardCalibration,
    CALIBFURTHER,
    SLOPE,
    OFFSET,
    WriteXFLASH,
    TOGBTN_DivCorrection,
};

// Frames dimmed as a whole while another activity holds the line: the
// steps of a calibration, and its fit, save and discard.
inline constexpr char GRPCALIB[] = "GRPCALIB";
inline constexpr char GRPFIT[] = "GRPFIT";
} // namespace CALIB

// Connection panel.
namespace CONN {
inline constexpr char DROPCommType[] = "DROPCommType";
// captions of the TCP/IP fields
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

// Every control above, for code and tests that walk a panel's controls.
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
