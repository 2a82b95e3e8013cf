// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include "app/shell.h"
#include "core/parameters.h"
#include "link/sensorcommands.h"
#include "params/targets.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/commandstates.h"
#include "views/sensor.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <array>

namespace {
// Main-panel command buttons place the main help box beside themselves.
constexpr int kHelpGap = 10, kHelpRise = -10;

void buttonHelp(QPushButton* button, const QString& text) {
    ContextHelp(button, text, kHelpGap, kHelpRise);
}

// The panel selector: toggle i shows child panel i.
struct Selection {
    QPushButton* toggle;
    QWidget* panel;
};

std::array<Selection, 4> selector() {
    const Ui::MainPanel& main = forms().main;
    return {{{main.TOGGBTN_Para1, forms().para1Panel},
             {main.TOGGBTN_Para2, forms().para2Panel},
             {main.TOGGBTN_Recorder, forms().recorderPanel},
             {main.TOGGBTN_Calib, forms().calibPanel}}};
}

int selectPanel(QPushButton* toggle, int event) {
    if (event == EVENT_LEFT_CLICK) {
        for (const Selection& s : selector())
            if (s.toggle != toggle) setValue(s.toggle, false);
    } else if (event == EVENT_COMMIT) {
        // A click on the toggle that is already on leaves it on.
        setValue(toggle, true);
        for (const Selection& s : selector())
            s.panel->setVisible(s.toggle == toggle);
    }
    return 0;
}

int hideMainHelp(int event) {
    if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK) hideHelpBoxes(HelpBox::Main);
    return 0;
}

const QColor kBannerColour(0x0080FF);
const QColor kBannerText(0xFFFFFF);
// The banner's texts carry this name, so that a second drawing finds them.
constexpr char kBannerTextName[] = "BANNERTEXT";
} // namespace

// The built-in logo lives in the static library; registering it here makes the
// linker keep it. (Resource initialisation must sit outside any namespace.)
static void initBannerResource() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(banner);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
// The logo from the program's directory, else the one built into the program;
// when neither loads, the picture stays empty.
QPixmap loadLogo() {
    initBannerResource();
    for (const QString& path :
         {MakePathname(GetProjectDir(), QStringLiteral("zq.bmp")), QStringLiteral(":/zq.bmp")}) {
        const QPixmap logo(path);
        if (!logo.isNull()) return logo;
    }
    return {};
}

void colourBanner() {
    QWidget* banner = forms().main.BANNER;
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, kBannerColour);
    banner->setPalette(palette);
    banner->setAutoFillBackground(true);
}
} // namespace

QLabel* ShowInfoText(const QColor& background, const QColor& colour, const QString& text, int left,
                     int top, int size) {
    auto* label = new QLabel(text, forms().mainPanel);
    QFont font = QApplication::font();
    // Banner sizes are text heights in pixels, as the banner's layout assumes:
    // its lines of 11 stand 15 pixels apart.
    font.setPixelSize(size);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus); // decoration: never takes the keyboard focus
    label->adjustSize();
    label->move(left, top);
    label->show();
    return label;
}

namespace {
// One text of the banner, named so that a second drawing finds it.
void showBannerText(const QString& text, int left, int top, int size) {
    ShowInfoText(kBannerColour, kBannerText, text, left, top, size)
        ->setObjectName(QLatin1String(kBannerTextName));
}
} // namespace

void ShowLogo() {
    colourBanner();
    auto* logo = forms().main.LOGO;
    logo->move(300, 10);
    logo->setPixmap(loadLogo());
    // Drawn once at start-up; a second drawing replaces the texts. The company
    // and its addresses are fictitious.
    qDeleteAll(forms().mainPanel->findChildren<QLabel*>(QLatin1String(kBannerTextName),
                                                        Qt::FindDirectChildrenOnly));
    showBannerText(QStringLiteral("Zaror Example Optics Ltd."), 15, 10, 11);
    showBannerText(QStringLiteral("Tel. +00 555 0100 000"), 15, 25, 11);
    showBannerText(QStringLiteral("www.zaror-optics.example"), 15, 40, 11);
    showBannerText(shell().szSoftName, 300, 35, 18);
    showBannerText(shell().szSoftVersion, 450, 40, 11);
}

int CC_BTNRun(QWidget*, int event) {
    Session& session = sensor();
    // Refused, the click sends no dummy frame either; the commit shows why.
    if (event == EVENT_LEFT_CLICK && session.admits(SensorRequest::Run)) session.WriteDummyFrame();
    if (event == EVENT_COMMIT) session.PushRUN();
    if (event == EVENT_RIGHT_CLICK)
        buttonHelp(forms().main.BTNRun, QStringLiteral("RUN-BUTTON:\nStart the continuosly serial "
                                                       "RS232-data-\ntransfer between PC and ORVAN "
                                                       "sensor...\nA frame of 16 meas.-values is "
                                                       "transferred!"));
    return 0;
}

int CC_BTNVideo(QWidget*, int event) {
    Session& session = sensor();
    // Refused, the running transfer keeps its target and block source.
    if (event == EVENT_COMMIT && session.admit(SensorRequest::Video) == CommandResult::Accepted) {
        selectRamTarget();
        session.blockSource = 0;
        session.PushVIDEO();
    }
    if (event == EVENT_RIGHT_CLICK)
        buttonHelp(forms().main.BTNVideo,
                   QStringLiteral("VIDEO-BUTTON:\nTransfer video-signal (pixel information)\n= "
                                  "intensity profile at CCD-line, via\nserial communication "
                                  "interface to PC."));
    return 0;
}

int CC_BTNStop(QWidget*, int event) {
    switch (event) {
    case EVENT_COMMIT:
        sensor().requestStop();
        sensor().PushSTOP();
        break;
    case EVENT_LEFT_CLICK:
    case EVENT_KEYPRESS: // any key while Stop holds the focus stops a transfer
        sensor().requestStop();
        break;
    case EVENT_RIGHT_CLICK:
        buttonHelp(forms().main.BTNStop, QStringLiteral("STOP-BUTTON:\nStops the serial "
                                                        "RS232-data-transfer\nbetween PC and ORVAN "
                                                        "sensor."));
        break;
    }
    return 0;
}

int CC_ButtonReset(QWidget*, int event) {
    if (event == EVENT_COMMIT) resetAnalogExtremes(sensor());
    if (event == EVENT_RIGHT_CLICK)
        buttonHelp(forms().main.ButtonReset,
                   QStringLiteral("RESET-BUTTON:\nReset the actual maxima und "
                                  "minima\nvalues at the ORVAN-hardware.\nNo "
                                  "software/hardware reset is done !"));
    return 0;
}

int CC_TOGGBTN_Para1(QWidget*, int event) {
    return selectPanel(forms().main.TOGGBTN_Para1, event);
}
int CC_TOGGBTN_Para2(QWidget*, int event) {
    return selectPanel(forms().main.TOGGBTN_Para2, event);
}
int CC_TOGGBTN_Recorder(QWidget*, int event) {
    return selectPanel(forms().main.TOGGBTN_Recorder, event);
}
int CC_TOGGBTN_Calib(QWidget*, int event) {
    return selectPanel(forms().main.TOGGBTN_Calib, event);
}

int CC_HelpText1(QWidget*, int event) {
    return hideMainHelp(event);
}
int CC_HelpText2(QWidget*, int event) {
    return hideMainHelp(event);
}
int CC_HelpText3(QWidget*, int event) {
    if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK) hideHelpBoxes(HelpBox::Connection);
    return 0;
}

void installMainPanelCallbacks() {
    const Ui::MainPanel& main = forms().main;
    const struct {
        QWidget* control;
        CtrlCallback callback;
    } mainPanel[] = {
        {main.BTNRun, CC_BTNRun},
        {main.BTNStop, CC_BTNStop},
        {main.BTNVideo, CC_BTNVideo},
        {main.ButtonReset, CC_ButtonReset},
        {main.TOGGBTN_Para1, CC_TOGGBTN_Para1},
        {main.TOGGBTN_Para2, CC_TOGGBTN_Para2},
        {main.TOGGBTN_Recorder, CC_TOGGBTN_Recorder},
        {main.TOGGBTN_Calib, CC_TOGGBTN_Calib},
        {main.HelpText1, CC_HelpText1},
        {main.HelpText2, CC_HelpText2},
    };
    for (const auto& c : mainPanel)
        InstallCtrlCallback(c.control, c.callback);
    InstallCtrlCallback(forms().connection.HelpText3, CC_HelpText3);
}
