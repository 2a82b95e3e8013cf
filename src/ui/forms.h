// SPDX-License-Identifier: GPL-3.0-or-later
// The six panels and their generated forms. Each member of a form is one control with
// its own widget type, so code reaches a control as
// forms().main.STATUSLINE and a misspelt or removed control fails to build.
//
// Rings are QComboBoxes whose entry index is the value they stand for, with
// one exception: THDSOURCE lists "RAM", "EEPROM" and stands for index + 1
// (RAM = 1, EEPROM = 2). Captions that share the visibility of their fields
// live in a group box (ANAGROUP, RS232GROUP, TCPGROUP).
#pragma once

#include "ui_calibpanel.h"
#include "ui_connpanel.h"
#include "ui_mainpanel.h"
#include "ui_para1panel.h"
#include "ui_para2panel.h"
#include "ui_recorderpanel.h"

class QWidget;

// The loaded panels: each panel and its generated form.
struct PanelForms {
    // The panels themselves, for showing, raising and placing a help box on
    // them; the main panel is the parent of the other five.
    QWidget* mainPanel = nullptr;
    QWidget* para1Panel = nullptr;
    QWidget* para2Panel = nullptr;
    QWidget* recorderPanel = nullptr;
    QWidget* calibPanel = nullptr;
    QWidget* connectionPanel = nullptr;

    Ui::MainPanel main;
    Ui::Para1Panel para1;
    Ui::Para2Panel para2;
    Ui::RecorderPanel recorder;
    Ui::CalibPanel calib;
    Ui::ConnPanel connection;
};

// The forms of the loaded panels; valid between LoadPanels() and
// DiscardPanels(), which own them through setForms().
PanelForms& forms();
void setForms(PanelForms* loaded);
// Whether the panels are loaded: views that a session also updates without
// them (tests of the link) do nothing then.
bool panelsLoaded();
