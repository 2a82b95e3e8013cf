// SPDX-License-Identifier: GPL-3.0-or-later
// Guards the panel definitions that code relies on: the object names of
// ui/ids.h, keyboard and screen-reader access, ring entries and start state.
#include "ui/ids.h"
#include "ui_calibpanel.h"
#include "ui_connpanel.h"
#include "ui_mainpanel.h"
#include "ui_para1panel.h"
#include "ui_para2panel.h"
#include "ui_recorderpanel.h"

#include <QSet>
#include <QTest>

#include <memory>
#include <span>

namespace {

enum Panel { kMain, kPara1, kPara2, kRec, kCalib, kConn };

template <class Ui> std::unique_ptr<QWidget> build() {
    auto panel = std::make_unique<QWidget>();
    Ui().setupUi(panel.get());
    return panel;
}

std::unique_ptr<QWidget> makePanel(int panel) {
    switch (panel) {
    case kMain:
        return build<Ui::MainPanel>();
    case kPara1:
        return build<Ui::Para1Panel>();
    case kPara2:
        return build<Ui::Para2Panel>();
    case kRec:
        return build<Ui::RecorderPanel>();
    case kCalib:
        return build<Ui::CalibPanel>();
    default:
        return build<Ui::ConnPanel>();
    }
}

std::span<const char* const> idsOf(int panel) {
    switch (panel) {
    case kMain:
        return PA::ALL;
    case kPara1:
        return PARA1::ALL;
    case kPara2:
        return PARA2::ALL;
    case kRec:
        return REC::ALL;
    case kCalib:
        return CALIB::ALL;
    default:
        return CONN::ALL;
    }
}

// Widgets the panel definition names, without the ones Qt creates inside
// composite widgets (spin-box editors, viewports, scroll bars).
QList<QWidget*> namedWidgets(QWidget* panel) {
    QList<QWidget*> named;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            named << w;
    return named;
}

bool isCaptionOrFrame(const QString& name) {
    return name.startsWith(QLatin1String("LBL")) || name.startsWith(QLatin1String("GRP"));
}

void addPanelRows() {
    QTest::addColumn<int>("panel");
    QTest::newRow("main") << int(kMain);
    QTest::newRow("para1") << int(kPara1);
    QTest::newRow("para2") << int(kPara2);
    QTest::newRow("recorder") << int(kRec);
    QTest::newRow("calibration") << int(kCalib);
    QTest::newRow("connection") << int(kConn);
}

} // namespace

class TstPanels : public QObject {
    Q_OBJECT
  private slots:
    void idsMatchPanel_data() { addPanelRows(); }
    void idsMatchPanel();
    void idsUniqueAcrossPanels();
    void accessible_data() { addPanelRows(); }
    void accessible();
    void ringEntries_data();
    void ringEntries();
    void hiddenAtStart_data();
    void hiddenAtStart();
};

// Every listed name is exactly one control of its panel, and every control
// of the panel is listed, so a rename on either side is caught.
void TstPanels::idsMatchPanel() {
    QFETCH(int, panel);
    const auto widget = makePanel(panel);
    QSet<QString> listed;
    for (const char* id : idsOf(panel)) {
        listed << QLatin1String(id);
        QCOMPARE(widget->findChildren<QWidget*>(QLatin1String(id)).size(), 1);
    }
    for (QWidget* w : namedWidgets(widget.get()))
        if (!isCaptionOrFrame(w->objectName()))
            QVERIFY2(listed.contains(w->objectName()), qPrintable(w->objectName()));
}

// The child panels are children of the main panel and controls are looked up
// recursively from a panel, so one name on two panels would be ambiguous.
void TstPanels::idsUniqueAcrossPanels() {
    QSet<QString> seen;
    for (int panel = kMain; panel <= kConn; ++panel) {
        const auto widget = makePanel(panel);
        for (QWidget* w : namedWidgets(widget.get())) {
            QVERIFY2(!seen.contains(w->objectName()), qPrintable(w->objectName()));
            seen << w->objectName();
        }
    }
}

void TstPanels::accessible() {
    QFETCH(int, panel);
    const auto widget = makePanel(panel);
    for (QWidget* w : namedWidgets(widget.get())) {
        const QString name = w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty()) QVERIFY2(label->buddy(), qPrintable(name));
            if (label->buddy())
                QVERIFY2(label->buddy()->window() == widget.get(), qPrintable(name));
        } else if (w->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(name));
        }
    }
}

// Rings stand for values by entry index, so each needs an entry for every
// value the parameter limits let through; some entry texts are fixed.
void TstPanels::ringEntries_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts"); // empty: any texts
    QTest::newRow("evaluation mode") << int(kPara1) << PARA1::DROPevalmode << 5 << QStringList();
    QTest::newRow("hardware mode") << int(kPara1) << PARA1::DROPhardware << 4 << QStringList();
    QTest::newRow("polarity") << int(kPara1) << PARA1::DROPpolarity << 2 << QStringList();
    QTest::newRow("average") << int(kPara1) << PARA1::DROPaverage << 257 << QStringList();
    QTest::newRow("analog out") << int(kPara1) << PARA1::DROPanaMode << 8 << QStringList();
    QTest::newRow("trigger") << int(kPara2) << PARA2::DROP_TrigMode << 5 << QStringList();
    QTest::newRow("filter") << int(kPara2) << PARA2::DROP_FilterType << 65 << QStringList();
    QTest::newRow("threshold mode")
        << int(kPara2) << PARA2::DROPvthdmode << 2 << QStringList{"FIXED", "AUTO"};
    QTest::newRow("threshold source")
        << int(kPara2) << PARA2::THDSOURCE << 2 << QStringList{"RAM", "EEPROM"};
    QTest::newRow("rs-232 mode") << int(kRec) << REC::DROPrs232mode << 5 << QStringList();
    QTest::newRow("baud rate") << int(kConn) << CONN::DROPBaudRate << 5
                               << QStringList{"9600", "19200", "38400", "57600", "115200"};
    QTest::newRow("connection type")
        << int(kConn) << CONN::DROPCommType << 2 << QStringList{"RS-232", "TCP/IP"};
}

void TstPanels::ringEntries() {
    QFETCH(int, panel);
    QFETCH(QString, ring);
    QFETCH(int, count);
    QFETCH(QStringList, texts);
    const auto widget = makePanel(panel);
    auto* box = widget->findChild<QComboBox*>(ring);
    QVERIFY(box);
    QCOMPARE(box->count(), count);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(box->itemText(i), texts.at(i));
}

void TstPanels::hiddenAtStart_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("control");
    QTest::newRow("main help box") << int(kMain) << PA::HelpText1;
    QTest::newRow("graph help box") << int(kMain) << PA::HelpText2;
    QTest::newRow("connection help box") << int(kConn) << CONN::HelpText3;
    QTest::newRow("ip address") << int(kConn) << CONN::EDITIpAdress;
    QTest::newRow("x-flash write") << int(kCalib) << CALIB::WriteXFLASH;
    QTest::newRow("distance toggle") << int(kCalib) << CALIB::TOGBTN_DivCorrection;
}

// Shown only by their own mechanisms; showing the panel must not reveal them.
void TstPanels::hiddenAtStart() {
    QFETCH(int, panel);
    QFETCH(QString, control);
    const auto widget = makePanel(panel);
    widget->show();
    QWidget* w = widget->findChild<QWidget*>(control);
    QVERIFY(w);
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(TstPanels)
#include "tst_panels.moc"
