// SPDX-License-Identifier: GPL-3.0-or-later
// The console by keyboard and assistive technology, on the real panels: the
// Connect toggle from every source, rings read by label and entry, Tab in
// reading order, and Escape on the connection panel.
#include "app/shell.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
QWidget* childPanelAt(int child) {
    const PanelForms& f = forms();
    QWidget* const panels[] = {f.para1Panel, f.para2Panel, f.recorderPanel, f.calibPanel};
    return panels[child];
}

QPushButton* selector(int child) {
    const Ui::MainPanel& main = forms().main;
    QPushButton* const toggles[] = {main.TOGGBTN_Para1, main.TOGGBTN_Para2, main.TOGGBTN_Recorder,
                                    main.TOGGBTN_Calib};
    return toggles[child];
}

// The panel a control lies on: a child panel, the connection panel or the main panel.
QWidget* panelOf(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == forms().para1Panel || p == forms().para2Panel || p == forms().recorderPanel ||
            p == forms().calibPanel || p == forms().connectionPanel)
            return p;
    return forms().mainPanel;
}

// What Tab may stop at as the panels are shown now.
bool reachable(QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
           w->isVisibleTo(forms().mainPanel) && w->isEnabled();
}

// Reading order: b lies below a, or in the same row further right.
bool readsAfter(QWidget* a, QWidget* b) {
    const QRect ra(a->mapTo(forms().mainPanel, QPoint()), a->size());
    const QRect rb(b->mapTo(forms().mainPanel, QPoint()), b->size());
    if (rb.top() > ra.bottom()) return true;
    const bool sameRow = rb.top() <= ra.bottom() && ra.top() <= rb.bottom();
    return sameRow && rb.left() > ra.left();
}

// The controls Tab visits from the start of the window until it wraps.
QList<QWidget*> tabOrder() {
    if (QWidget* focused = forms().mainPanel->focusWidget()) focused->clearFocus();
    QTest::keyClick(forms().mainPanel, Qt::Key_Tab);
    QWidget* first = forms().mainPanel->focusWidget();
    QList<QWidget*> order{first};
    for (int i = 0; first && i < 500; ++i) {
        QTest::keyClick(forms().mainPanel->focusWidget(), Qt::Key_Tab);
        if (forms().mainPanel->focusWidget() == first) break;
        order << forms().mainPanel->focusWidget();
    }
    return order;
}

// The order cut where the panel changes.
QList<QList<QWidget*>> runsByPanel(const QList<QWidget*>& order) {
    QList<QList<QWidget*>> runs;
    for (QWidget* w : order) {
        if (runs.isEmpty() || panelOf(runs.last().last()) != panelOf(w))
            runs.append(QList<QWidget*>());
        runs.last() << w;
    }
    return runs;
}

void toggleAccessibly(QWidget* toggle) {
    QAccessible::queryAccessibleInterface(toggle)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
}

void openConnectionPanel() {
    QTest::mouseClick(forms().main.TOGGBTNConnect, Qt::LeftButton);
    QVERIFY(!forms().connectionPanel->isHidden());
}
} // namespace

class TstKeyboard : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        setProjectDir(dir.path());
        QVERIFY(LoadPanels());
    }
    void init() {
        resetConsoleState();
        showPanels();
        QVERIFY(QTest::qWaitForWindowActive(forms().mainPanel));
    }
    void cleanup() {
        forms().connectionPanel->hide();
        setValue(forms().main.TOGGBTNConnect, false);
        QTest::mouseClick(forms().main.TOGGBTN_Para1, Qt::LeftButton);
    }

    // Mouse, Space key or a screen reader's Toggle: the connection panel opens
    // and the toggle stays on.
    void connectToggleOpensThePanel_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space key") << "space";
        QTest::newRow("accessible Toggle") << "accessible";
    }
    void connectToggleOpensThePanel() {
        QFETCH(QString, source);
        QWidget* connect = forms().main.TOGGBTNConnect;
        sensor().line.stop_flag = STOP_RUNNING;
        if (source == "mouse") {
            QTest::mouseClick(connect, Qt::LeftButton);
        } else if (source == "space") {
            connect->setFocus();
            QTest::keyClick(connect, Qt::Key_Space);
        } else {
            toggleAccessibly(connect);
        }
        QVERIFY(!forms().connectionPanel->isHidden());
        QVERIFY(forms().main.TOGGBTNConnect->isChecked());
        QCOMPARE(sensor().line.stop_flag, int(STOP_STOPPED)); // the left click stops a transfer
    }

    // Screen readers read a ring's label from the labelled-by relation and
    // its entry from its name; a changed entry is a changed name.
    void ringsOfferLabelAndEntry() {
        const QList<QComboBox*> rings = forms().mainPanel->findChildren<QComboBox*>();
        QVERIFY(rings.size() >= 14);
        const QList<QLabel*> labels = forms().mainPanel->findChildren<QLabel*>();
        for (QComboBox* ring : rings) {
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [ring](QLabel* l) { return l->buddy() == ring; });
            QVERIFY2(label != labels.end(), qPrintable(ring->objectName()));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(ring);
            QCOMPARE(face->role(), QAccessible::ComboBox);
            QVERIFY2(
                face->relations(QAccessible::Label)
                    .contains({QAccessible::queryAccessibleInterface(*label), QAccessible::Label}),
                qPrintable(ring->objectName()));
            const QString entry = ring->currentText();
            QCOMPARE(face->text(QAccessible::Name),
                     entry.isEmpty() ? ring->accessibleName() : entry);
            QCOMPARE(face->text(QAccessible::Value), entry);
            if (ring->count() > 1) {
                const int index = ring->currentIndex();
                ring->setCurrentIndex((index + 1) % ring->count());
                QCOMPARE(face->text(QAccessible::Name), ring->currentText());
                ring->setCurrentIndex(index);
            }
        }
    }

    // From the start of the window Tab visits every control it can reach
    // once: first the child panel on the left, then the main panel's column
    // and status line, then the connection panel when it is open; each panel
    // row by row.
    void tabFollowsReadingOrder_data() {
        QTest::addColumn<int>("child");
        QTest::addColumn<bool>("connection");
        QTest::newRow("parameters 1") << 0 << false;
        QTest::newRow("parameters 2") << 1 << false;
        QTest::newRow("recorder") << 2 << false;
        QTest::newRow("calibration") << 3 << false;
        QTest::newRow("parameters 1, connection panel open") << 0 << true;
    }
    void tabFollowsReadingOrder() {
        QFETCH(int, child);
        QFETCH(bool, connection);
        QTest::mouseClick(selector(child), Qt::LeftButton);
        if (connection) openConnectionPanel();
        QWidget* childPanel = childPanelAt(child);

        const QList<QWidget*> order = tabOrder();
        QList<QWidget*> all = forms().mainPanel->findChildren<QWidget*>();
        all.removeIf([](QWidget* w) { return !reachable(w); });
        QCOMPARE(QSet<QWidget*>(order.begin(), order.end()),
                 QSet<QWidget*>(all.begin(), all.end()));
        QCOMPARE(order.size(), all.size());

        const QList<QList<QWidget*>> runs = runsByPanel(order);
        QList<QWidget*> panels;
        for (const QList<QWidget*>& run : runs)
            panels << panelOf(run.first());
        QCOMPARE(panels, connection ? (QList<QWidget*>{childPanel, forms().mainPanel,
                                                       forms().connectionPanel})
                                    : (QList<QWidget*>{childPanel, forms().mainPanel}));
        for (const QList<QWidget*>& run : runs)
            for (qsizetype i = 1; i < run.size(); ++i)
                QVERIFY2(readsAfter(run[i - 1], run[i]),
                         qPrintable(run[i - 1]->objectName() + " -> " + run[i]->objectName()));
    }

    // Escape closes the connection panel as Discard does, wherever the focus
    // is in the window; with the panel closed it does nothing.
    void escapeDiscardsTheConnectionPanel_data() {
        QTest::addColumn<bool>("focusOnPanel");
        QTest::newRow("focus on the connection panel") << true;
        QTest::newRow("focus on the main panel") << false;
    }
    void escapeDiscardsTheConnectionPanel() {
        QFETCH(bool, focusOnPanel);
        openConnectionPanel();
        const int port = forms().connection.NUMrs232comport->value();
        setValue(forms().connection.NUMrs232comport, port + 6);
        QWidget* focus = focusOnPanel ? static_cast<QWidget*>(forms().connection.NUMrs232comport)
                                      : forms().main.RBTRam;
        focus->setFocus();
        sensor().line.stop_flag = STOP_RUNNING;
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(forms().connectionPanel->isHidden());
        QVERIFY(!forms().main.TOGGBTNConnect->isChecked());
        QCOMPARE(forms().connection.NUMrs232comport->value(), port);
        QCOMPARE(int(sensor().connection.rs232port), port);
        QVERIFY(!forms().connection.CBTNAcceptComSetting->isEnabled());
        QCOMPARE(sensor().line.stop_flag, int(STOP_STOPPED));

        sensor().line.stop_flag = STOP_RUNNING;
        QTest::keyClick(forms().main.RBTRam, Qt::Key_Escape);
        QCOMPARE(sensor().line.stop_flag, int(STOP_RUNNING));
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
