// SPDX-License-Identifier: GPL-3.0-or-later
// The six panels: loading, placing, showing and discarding them.
#include "shell.h"

#include "platform/accessibility.h"
#include "platform/help.h"
#include "platform/repaint.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/export.h"
#include "views/linkindicator.h"
#include "views/ratedisplay.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {
// The forms of the loaded panels, from LoadPanels() to DiscardPanels().
std::unique_ptr<PanelForms> loadedForms;

template <class Form> QWidget* LoadPanel(Form& form, QWidget* parent) {
    auto* panel = new QWidget(parent);
    form.setupUi(panel);
    // Labels show device and file names, the sensor's texts and values: as
    // written, never as markup.
    for (QLabel* label : panel->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    panel->hide();
    return panel;
}

// The connection panel opens over the child panels at this place (top,
// left), moved in where the window is too small for it.
constexpr int kConnTop = 278, kConnLeft = 336;
// Its smallest size, so that the status texts it shows have room.
constexpr QSize kConnSize(520, 300);
// The window's first size: it fits a 1366x768 screen with its title bar and
// a desktop panel; smaller screens get their available area.
constexpr QSize kWindowSize(1240, 690);

// The four child panels share one cell of the main panel's child area; the
// area keeps the size of the largest, so switching panels moves nothing.
void placeChildPanels() {
    auto* area = static_cast<QGridLayout*>(forms().main.CHILDAREA->layout());
    const PanelForms& f = forms();
    for (QWidget* child : {f.para1Panel, f.para2Panel, f.recorderPanel, f.calibPanel}) {
        QSizePolicy policy = child->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        child->setSizePolicy(policy);
        area->addWidget(child, 0, 0);
    }
}

// The three graphs take turns in one place of the layout. Hidden ones keep
// being laid out, so that a help box measured from any of them lands beside
// the graph that is shown.
void shareGraphPlace() {
    const Ui::MainPanel& main = forms().main;
    for (QWidget* graph :
         {static_cast<QWidget*>(main.GRAPHVideo), static_cast<QWidget*>(main.GRAPHData),
          static_cast<QWidget*>(main.GRAPHRaw)}) {
        QSizePolicy policy = graph->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        graph->setSizePolicy(policy);
    }
}

QSize firstWindowSize() {
    const QScreen* screen = forms().mainPanel->screen();
    return screen ? kWindowSize.boundedTo(screen->availableGeometry().size()) : kWindowSize;
}

void placeConnectionPanel() {
    const QWidget* main = forms().mainPanel;
    QWidget* conn = forms().connectionPanel;
    const int left = std::max(0, std::min(kConnLeft, main->width() - conn->width()));
    const int top = std::max(0, std::min(kConnTop, main->height() - conn->height()));
    conn->move(left, top);
}

// The connection panel floats above the layout: when the window changes its
// size, the panel moves back inside.
class ConnectionPanelKeeper : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) placeConnectionPanel();
        return false;
    }
};
} // namespace

bool LoadPanels() {
    installRingAccessibility();
    loadedForms = std::make_unique<PanelForms>();
    PanelForms& f = *loadedForms;
    setForms(&f);
    f.mainPanel = LoadPanel(f.main, nullptr);
    f.para1Panel = LoadPanel(f.para1, f.mainPanel);
    f.para2Panel = LoadPanel(f.para2, f.mainPanel);
    f.recorderPanel = LoadPanel(f.recorder, f.mainPanel);
    f.calibPanel = LoadPanel(f.calib, f.mainPanel);
    f.connectionPanel = LoadPanel(f.connection, f.mainPanel);
    placeChildPanels();
    shareGraphPlace();
    f.mainPanel->installEventFilter(new ConnectionPanelKeeper(f.mainPanel));
    capRepaintRate(f.mainPanel, kWindowFramesPerSecond);
    renewHelpBoxes();
    registerHelpBox(HelpBox::Main, f.main.HelpText1);
    registerHelpBox(HelpBox::Graph, f.main.HelpText2);
    registerHelpBox(HelpBox::Connection, f.connection.HelpText3);
    // Reading order: the child panel on the left, then the main panel's column
    // and status line; the connection panel, shown over them, comes last.
    chainPanelFocus({f.para1Panel, f.para2Panel, f.recorderPanel, f.calibPanel, f.mainPanel,
                     f.connectionPanel});
    setEscapeButton(f.connectionPanel, f.connection.CBTNDiscardComSetting);
    installCallbacks();
    showLinkIndicator();
    showRateDisplay();
    installExportMenu();
    gatherHelpTooltips(f.mainPanel);
    return true;
}

void showPanels() {
    PanelForms& f = forms();
    f.connectionPanel->resize(f.connectionPanel->sizeHint().expandedTo(kConnSize));
    f.mainPanel->resize(firstWindowSize());
    placeConnectionPanel();
    f.connectionPanel->raise();
    f.mainPanel->show();
    f.para1Panel->show();
    f.mainPanel->activateWindow();
    f.main.BTNStop->setFocus();
}

void DiscardPanels() {
    PanelForms& f = forms();
    for (QWidget* panel : {f.para1Panel, f.para2Panel, f.calibPanel, f.recorderPanel,
                           f.connectionPanel, f.mainPanel})
        delete panel;
    setForms(nullptr);
    loadedForms.reset();
}
