// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's window: every control reachable at the screen sizes the
// console is used on, help boxes inside the window and beside their control
// with the same text as tooltip, and the tolerance state as text.
#include "app/shell.h"
#include "core/viewmodel.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "ui/forms.h"
#include "views/sensor.h"
#include "views/videoview.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QRect rectOn(QWidget* w, QWidget* on) {
    return {w->mapTo(on, QPoint()), w->size()};
}

// Named controls the operator sees; help boxes float and are checked apart.
QList<QWidget*> visibleControls() {
    QList<QWidget*> controls;
    for (QWidget* w : forms().mainPanel->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_") || name.startsWith(u"HelpText")) continue;
        if (w->isVisibleTo(forms().mainPanel) && w != forms().connectionPanel &&
            !forms().connectionPanel->isAncestorOf(w))
            controls << w;
    }
    return controls;
}

void selectPanel(int child) {
    const Ui::MainPanel& main = forms().main;
    QPushButton* const selector[] = {main.TOGGBTN_Para1, main.TOGGBTN_Para2, main.TOGGBTN_Recorder,
                                     main.TOGGBTN_Calib};
    QTest::mouseClick(selector[child], Qt::LeftButton);
}
} // namespace

class TstWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        setProjectDir(dir.path());
        QVERIFY(LoadPanels());
        resetConsoleState();
        // Every control that can be shown, shown: the analog-output group and
        // the calibration panel's service controls.
        forms().main.ANAGROUP->setVisible(true);
        forms().calib.WriteXFLASH->setVisible(true);
        forms().calib.TOGBTN_DivCorrection->setVisible(true);
        showPanels();
        QVERIFY(QTest::qWaitForWindowExposed(forms().mainPanel));
    }

    // At 1024x700 and larger every control of every child panel lies inside
    // the window; smaller, the scroll area reaches all of them.
    void controlsInsideTheWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1366x768 screen") << QSize(1366, 700) << false;
        QTest::newRow("1024x700") << QSize(1024, 700) << false;
        QTest::newRow("800x560") << QSize(800, 560) << true;
    }
    void controlsInsideTheWindow() {
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        forms().mainPanel->resize(size);
        QTRY_COMPARE(forms().mainPanel->size(), size);
        auto* scroll = forms().main.PANELSCROLL;
        for (int child = 0; child < 4; ++child) {
            selectPanel(child);
            QCoreApplication::processEvents();
            // Scrolled, a control is in reach when it lies inside the scrolled
            // area; the banner above that area stays in the window.
            for (QWidget* w : visibleControls()) {
                QWidget* reach = scrolls && scroll->widget()->isAncestorOf(w) ? scroll->widget()
                                                                              : forms().mainPanel;
                QVERIFY2(reach->rect().contains(rectOn(w, reach)),
                         qPrintable(QString::number(child) + ' ' + w->objectName()));
            }
        }
        QCOMPARE(scroll->horizontalScrollBar()->isVisible() ||
                     scroll->verticalScrollBar()->isVisible(),
                 scrolls);
        selectPanel(0);
    }

    // The connection panel floats above the layout and follows a shrinking
    // window back inside.
    void connectionPanelStaysInside() {
        forms().mainPanel->resize(1366, 700);
        QTRY_COMPARE(forms().mainPanel->width(), 1366);
        forms().connectionPanel->show();
        forms().mainPanel->resize(700, 500);
        QTRY_COMPARE(forms().mainPanel->width(), 700);
        QVERIFY(forms().mainPanel->rect().contains(forms().connectionPanel->geometry()));
        forms().connectionPanel->hide();
    }

    // The graphs take the room the window gets.
    void graphsGrowWithTheWindow() {
        forms().mainPanel->resize(1024, 700);
        QTRY_COMPARE(forms().mainPanel->width(), 1024);
        const QSize small = forms().main.GRAPHVideo->size();
        forms().mainPanel->resize(1366, 700);
        QTRY_COMPARE(forms().mainPanel->width(), 1366);
        const QSize large = forms().main.GRAPHVideo->size();
        QVERIFY(large.width() >= small.width() + 300);
    }

    void helpBoxPlacement_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QPoint>("at");
        const QRect button(900, 100, 90, 30);
        QTest::newRow("inside: kept")
            << QRect(100, 100, 300, 150) << QRect(0, 100, 90, 30) << QPoint(100, 100);
        QTest::newRow("past the bottom: moved up")
            << QRect(100, 650, 300, 150) << QRect(0, 650, 90, 30) << QPoint(100, 550);
        QTest::newRow("past the right, then on the control: below it")
            << QRect(1000, 90, 300, 150) << button << QPoint(700, 134);
        QTest::newRow("past the bottom, on the control: above it")
            << QRect(300, 620, 300, 100) << QRect(350, 660, 100, 30) << QPoint(300, 556);
        QTest::newRow("larger than the area: top left inside")
            << QRect(-50, -20, 1200, 800) << QRect(0, 0, 10, 10) << QPoint(0, 0);
    }
    void helpBoxPlacement() {
        QFETCH(QRect, box);
        QFETCH(QRect, control);
        QFETCH(QPoint, at);
        QCOMPARE(keepHelpBoxInside(box, control, QRect(0, 0, 1000, 700)), at);
    }

    // The controls whose help used to leave the window or cover the control.
    void helpInsideAndBeside_data() {
        QTest::addColumn<bool>("onConn");
        QTest::addColumn<QWidget*>("control");
        const PanelForms& f = forms();
        QTest::newRow("Connect") << false << static_cast<QWidget*>(f.main.TOGGBTNConnect);
        QTest::newRow("Get") << false << static_cast<QWidget*>(f.main.BTNGet);
        QTest::newRow("Video") << false << static_cast<QWidget*>(f.main.BTNVideo);
        QTest::newRow("Try to connect")
            << true << static_cast<QWidget*>(f.connection.CBTNTryToConnect);
        QTest::newRow("Accept") << true << static_cast<QWidget*>(f.connection.CBTNAcceptComSetting);
        QTest::newRow("Discard") << true
                                 << static_cast<QWidget*>(f.connection.CBTNDiscardComSetting);
    }
    void helpInsideAndBeside() {
        QFETCH(bool, onConn);
        QFETCH(QWidget*, control);
        forms().mainPanel->resize(1024, 700);
        QTRY_COMPARE(forms().mainPanel->width(), 1024);
        QWidget* panel = onConn ? forms().connectionPanel : forms().mainPanel;
        QPlainTextEdit* box = onConn ? forms().connection.HelpText3 : forms().main.HelpText1;
        if (onConn) forms().connectionPanel->show();
        box->hide();
        QWidget* ctrl = control;
        CallCtrlCallback(ctrl, EVENT_RIGHT_CLICK);
        QVERIFY(box->isVisible());
        QVERIFY(panel->rect().contains(box->geometry()));
        QVERIFY(!box->geometry().intersects(rectOn(ctrl, panel)));
        QCOMPARE(ctrl->toolTip(), box->toPlainText());
        box->hide();
        forms().connectionPanel->hide();
    }

    // Tooltips are there before any right click.
    void tooltipsFromStartUp() {
        const Ui::MainPanel& main = forms().main;
        for (QPushButton* b : {main.BTNRun, main.BTNVideo, main.BTNGet, main.TOGGBTNConnect})
            QVERIFY2(b->toolTip().contains(u':'), qPrintable(b->objectName()));
        QVERIFY(forms().connection.CBTNDiscardComSetting->toolTip().startsWith(u"DISCARD BUTTON:"));
        QVERIFY(!forms().main.HelpText1->isVisible());
    }

    // The lower tolerance's help names both limits on firmware before 3.03;
    // its tooltip follows the sensor that was identified.
    void tooltipFollowsTheFirmware_data() {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("title");
        QTest::newRow("3.13") << 313 << QStringLiteral("TOLERANCE-LOW:");
        QTest::newRow("3.02") << 302 << QStringLiteral("TOLERANCE-VALUE:");
    }
    void tooltipFollowsTheFirmware() {
        QFETCH(int, firmware);
        QFETCH(QString, title);
        sensor().geometry.softversion = uint16_t(firmware);
        emit sensor().sensorIdentified(sensor().geometry.ccdvirtpixel);
        QVERIFY(forms().para1.NEDITTolerance->toolTip().startsWith(title + '\n'));
    }

    // Before the first measurement the value displays are neutral; after it
    // the state reads IN or OUT with the colour.
    void toleranceState_data() {
        QTest::addColumn<bool>("measured");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("state");
        QTest::addColumn<uint>("colour");
        const uint neutral = QApplication::palette().color(QPalette::Text).rgb() & 0xFFFFFF;
        QTest::newRow("before any measurement")
            << false << 0 << QStringLiteral("\u2014") << neutral;
        QTest::newRow("inside") << true << 520 << QStringLiteral("IN") << kInToleranceColour;
        QTest::newRow("outside") << true << 4000 << QStringLiteral("OUT") << kOutOfToleranceColour;
    }
    void toleranceState() {
        QFETCH(bool, measured);
        QFETCH(int, value);
        resetConsoleState();
        sensor().parameter.para0[HardwareMode] = 0; // tolerances from the parameter block
        sensor().parameter.para0[TeachValue] = 512;
        sensor().parameter.para0[UpperTolerance] = sensor().parameter.para0[LowerTolerance] = 100;
        sensor().live.Mvalue = uint16_t(value);
        if (measured) noteMeasurement();
        PlotVIDEOBarGraph();
        QTEST(forms().main.TOLSTATE->text(), "state");
        QFETCH(uint, colour);
        QCOMPARE(forms().main.MMVALUE->palette().color(QPalette::Text).rgb() & 0xFFFFFF, colour);
    }
};

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
