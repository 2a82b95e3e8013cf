// SPDX-License-Identifier: GPL-3.0-or-later
// Guards the panel definitions that code relies on: object names unique over
// all panels, keyboard and screen-reader access, ring entries and start state.
#include "ui/forms.h"

#include <QSet>
#include <QTest>

#include <memory>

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

// The six panels built from their forms, as the shell builds them.
struct BuiltPanels {
    PanelForms forms{};
    QWidget main, para1, para2, rec, calib, conn;
    BuiltPanels() {
        forms.main.setupUi(&main);
        forms.para1.setupUi(&para1);
        forms.para2.setupUi(&para2);
        forms.recorder.setupUi(&rec);
        forms.calib.setupUi(&calib);
        forms.connection.setupUi(&conn);
    }
};

// A control named in a row, found in the forms once the panels are built.
using RingOf = QComboBox* (*)(const PanelForms&);
using ControlOf = QWidget* (*)(const PanelForms&);

// Widgets the panel definition names, without the ones Qt creates inside
// composite widgets (spin-box editors, viewports, scroll bars).
QList<QWidget*> namedWidgets(QWidget* panel) {
    QList<QWidget*> named;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            named << w;
    return named;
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

Q_DECLARE_METATYPE(RingOf)
Q_DECLARE_METATYPE(ControlOf)

class TstPanels : public QObject {
    Q_OBJECT
  private slots:
    void namesUniqueAcrossPanels();
    void accessible_data() { addPanelRows(); }
    void accessible();
    void ringEntries_data();
    void ringEntries();
    void hiddenAtStart_data();
    void hiddenAtStart();
};

// The child panels are children of the main panel, and the controls added at
// run time are found by name from there, so one name on two panels would be
// ambiguous.
void TstPanels::namesUniqueAcrossPanels() {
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
    QTest::addColumn<RingOf>("ring");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("texts"); // empty: any texts
    QTest::newRow("evaluation mode")
        << RingOf([](const PanelForms& f) { return f.para1.DROPevalmode; }) << 5 << QStringList();
    QTest::newRow("hardware mode")
        << RingOf([](const PanelForms& f) { return f.para1.DROPhardware; }) << 4 << QStringList();
    QTest::newRow("polarity") << RingOf([](const PanelForms& f) { return f.para1.DROPpolarity; })
                              << 2 << QStringList();
    QTest::newRow("average") << RingOf([](const PanelForms& f) { return f.para1.DROPaverage; })
                             << 257 << QStringList();
    QTest::newRow("analog out") << RingOf([](const PanelForms& f) { return f.para1.DROPanaMode; })
                                << 8 << QStringList();
    QTest::newRow("trigger") << RingOf([](const PanelForms& f) { return f.para2.DROP_TrigMode; })
                             << 5 << QStringList();
    QTest::newRow("filter") << RingOf([](const PanelForms& f) { return f.para2.DROP_FilterType; })
                            << 65 << QStringList();
    QTest::newRow("threshold mode")
        << RingOf([](const PanelForms& f) { return f.para2.DROPvthdmode; }) << 2
        << QStringList{"FIXED", "AUTO"};
    QTest::newRow("threshold source")
        << RingOf([](const PanelForms& f) { return f.para2.THDSOURCE; }) << 2
        << QStringList{"RAM", "EEPROM"};
    QTest::newRow("rs-232 mode") << RingOf([](const PanelForms& f) {
        return f.recorder.DROPrs232mode;
    }) << 5 << QStringList();
    QTest::newRow("baud rate") << RingOf([](const PanelForms& f) {
        return f.connection.DROPBaudRate;
    }) << 5 << QStringList{"9600", "19200", "38400", "57600", "115200"};
    QTest::newRow("connection type")
        << RingOf([](const PanelForms& f) { return f.connection.DROPCommType; }) << 2
        << QStringList{"RS-232", "TCP/IP"};
}

void TstPanels::ringEntries() {
    QFETCH(RingOf, ring);
    QFETCH(int, count);
    QFETCH(QStringList, texts);
    const BuiltPanels panels;
    QComboBox* box = ring(panels.forms);
    QCOMPARE(box->count(), count);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(box->itemText(i), texts.at(i));
}

void TstPanels::hiddenAtStart_data() {
    QTest::addColumn<ControlOf>("control");
    QTest::newRow("main help box")
        << ControlOf([](const PanelForms& f) -> QWidget* { return f.main.HelpText1; });
    QTest::newRow("graph help box")
        << ControlOf([](const PanelForms& f) -> QWidget* { return f.main.HelpText2; });
    QTest::newRow("connection help box")
        << ControlOf([](const PanelForms& f) -> QWidget* { return f.connection.HelpText3; });
    QTest::newRow("ip address") << ControlOf(
        [](const PanelForms& f) -> QWidget* { return f.connection.EDITIpAdress; });
    QTest::newRow("x-flash write")
        << ControlOf([](const PanelForms& f) -> QWidget* { return f.calib.WriteXFLASH; });
    QTest::newRow("distance toggle")
        << ControlOf([](const PanelForms& f) -> QWidget* { return f.calib.TOGBTN_DivCorrection; });
}

// Shown only by their own mechanisms; showing the panel must not reveal them.
void TstPanels::hiddenAtStart() {
    QFETCH(ControlOf, control);
    const BuiltPanels panels;
    QWidget* w = control(panels.forms);
    w->window()->show();
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(TstPanels)
#include "tst_panels.moc"
