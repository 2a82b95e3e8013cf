// SPDX-License-Identifier: GPL-3.0-or-later
// The six panels: loading, placing, showing and discarding them.
#include "shell.h"

#include "platform/accessibility.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/panels.h"
#include "platform/repaint.h"
#include "ui/ids.h"
#include "ui_calibpanel.h"
#include "ui_connpanel.h"
#include "ui_mainpanel.h"
#include "ui_para1panel.h"
#include "ui_para2panel.h"
#include "ui_recorderpanel.h"
#include "views/export.h"
#include "views/linkindicator.h"
#include "views/ratedisplay.h"

#include <QWidget>

namespace {
template <class Form> QWidget* LoadPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    Form form;
    form.setupUi(panel);
    panel->hide();
    return panel;
}

// Child panels lie inside the main panel at these positions (top, left).
constexpr int kChildTop = 105, kChildLeft = 8;
constexpr int kConnTop = 278, kConnLeft = 336;
// Live views change up to 160 times a second; 25 pictures a second show it all.
constexpr int kFramesPerSecond = 25;
} // namespace

bool LoadPanels() {
    installRingAccessibility();
    pPA = LoadPanel<Ui::MainPanel>(nullptr);
    pPara1 = LoadPanel<Ui::Para1Panel>(pPA);
    pPara2 = LoadPanel<Ui::Para2Panel>(pPA);
    pRec = LoadPanel<Ui::RecorderPanel>(pPA);
    pCalib = LoadPanel<Ui::CalibPanel>(pPA);
    pConn = LoadPanel<Ui::ConnPanel>(pPA);
    capRepaintRate(pPA, kFramesPerSecond);
    registerHelpBox(HelpBox::Main, pPA, PA::HelpText1);
    registerHelpBox(HelpBox::Graph, pPA, PA::HelpText2);
    registerHelpBox(HelpBox::Connection, pConn, CONN::HelpText3);
    // Reading order: the child panel on the left, then the main panel's column
    // and status line; the connection panel, shown over them, comes last.
    chainPanelFocus({pPara1, pPara2, pRec, pCalib, pPA, pConn});
    setEscapeButton(pConn, CONN::CBTNDiscardComSetting);
    installCallbacks();
    showLinkIndicator();
    showRateDisplay();
    installExportMenu();
    return true;
}

void showPanels() {
    for (QWidget* child : {pPara1, pPara2, pRec, pCalib})
        child->move(kChildLeft, kChildTop);
    pConn->move(kConnLeft, kConnTop);
    pConn->raise();
    pPA->show();
    pPara1->show();
    pPA->activateWindow();
    Ctrl(pPA, PA::BTNStop)->setFocus();
}

void DiscardPanels() {
    for (QWidget** panel : {&pPara1, &pPara2, &pCalib, &pRec, &pConn, &pPA}) {
        delete *panel;
        *panel = nullptr;
    }
}
