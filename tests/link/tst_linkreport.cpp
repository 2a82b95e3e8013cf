// SPDX-License-Identifier: GPL-3.0-or-later
// The lasting link state against the simulated sensor: what the indicator
// and the window title say after each outcome of the link start-up, and the
// reconnect after the sensor's device vanished and came back.
#include "platform/controls.h"
#include "platform/popups.h"
#include "simfixture.h"
#include "ui/forms.h"
#include "views/linkindicator.h"
#include "views/sensor.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

namespace {
struct SilentPopups : PopupSeam {
    void message(const QString&, const QString&) override {}
    bool confirm(const QString&, const QString&) override { return true; }
    QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                       FileSelectMode) override {
        return {};
    }
};

QLabel* indicator() {
    return forms().mainPanel->findChild<QLabel*>(QLatin1String(kLinkIndicatorName));
}

uint16_t commandOf(const QByteArray& request) {
    return uint16_t(uint8_t(request[2]) << 8 | uint8_t(request[3]));
}

void connectConsole() {
    QCOMPARE(sensor().InitRS232(sensor().connection.rs232port, sensor().connection.rs232baudrate),
             0);
    sensor().InitRS232DataExchange();
}
} // namespace

class TstLinkReport : public QObject {
    Q_OBJECT
    SimFixture fx;
    SilentPopups popups;

  private slots:
    void initTestCase() { setPopupSeam(&popups); }
    void init() { fx.start(); }
    void cleanup() { fx.stop(); }
    void cleanupTestCase() { setPopupSeam(nullptr); }

    // Every outcome is told in words, in the indicator's colour and in the title.
    void startUpOutcome_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accepted") << "" << int(LinkCondition::Connected)
                                  << "Connected — %DEVICE%, 19200 Bd, ORVAN-QM-%, firmware 3.13";
        QTest::newRow("silent") << "silent" << int(LinkCondition::NotConnected)
                                << "Not connected — %DEVICE%: Timeout-RS-232...";
        QTest::newRow("sibling series") << "sibling" << int(LinkCondition::Refused)
                                        << "Sensor refused — ORVAN-PX-20 sibling sensor";
        QTest::newRow("old firmware")
            << "firmware 309" << int(LinkCondition::Refused)
            << "Sensor refused — ORVAN-QM-%, firmware 3.09 is older than 3.10";
        QTest::newRow("no device") << "no device" << int(LinkCondition::NotConnected)
                                   << "Not connected — COM0: Invalid port number";
    }
    void startUpOutcome() {
        QFETCH(QString, fault);
        QFETCH(int, condition);
        QFETCH(QString, expected);
        fx.sim->setFirmwareVersion(fault == "firmware 309" ? 309 : 313);
        if (fault == "silent") fx.sim->setSilent(true);
        if (fault == "sibling") fx.sim->setIdentity("ORVAN-PX-20 sibling sensor");
        if (fault == "no device") {
            QVERIFY(sensor().InitRS232(0, 1) < 0);
        } else {
            connectConsole();
        }
        QCOMPARE(int(sensor().report.condition), condition);
        expected.replace("%DEVICE%", resolvePortDevice(1));
        QStringList pieces = expected.split('%'); // % stands for any text up to a comma
        for (QString& piece : pieces)
            piece = QRegularExpression::escape(piece);
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(pieces.join(QStringLiteral("[^,]+"))));
        QVERIFY2(pattern.match(sensor().report.text).hasMatch(), qPrintable(sensor().report.text));
        QCOMPARE(indicator()->text(), sensor().report.text);
        QCOMPARE(indicator()->palette().color(QPalette::Window),
                 linkConditionColour(LinkCondition(condition)));
        QVERIFY(forms().mainPanel->windowTitle().endsWith(sensor().report.text));
        QVERIFY(forms().mainPanel->windowTitle().startsWith(kWindowTitle));
    }

    // An identity with markup is the sensor's text, shown as written: no
    // colour or size of its own, no picture that stretches the window.
    void identityMarkupStaysText_data() {
        QTest::addColumn<QString>("identity");
        QTest::newRow("font") << "<font color=lime size=6>Connected OK</font>";
        QTest::newRow("picture") << "<img src=x width=1800 height=700>";
    }
    void identityMarkupStaysText() {
        QFETCH(QString, identity);
        fx.sim->setIdentity(identity.toLatin1());
        connectConsole();
        QCOMPARE(int(sensor().report.condition), int(LinkCondition::Refused));
        QLabel* label = indicator();
        QCOMPARE(label->text(), QString("Sensor refused — " + identity));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QTextDocument tip;
        tip.setHtml(label->toolTip());
        QCOMPARE(tip.toPlainText(), label->text());
        QVERIFY(label->sizeHint().height() < 3 * label->fontMetrics().height());
        QVERIFY(forms().mainPanel->sizeHint().width() < 1800);
    }

    // The status line is overwritten by the next message; the indicator stays.
    void indicatorOutlivesTheStatusLine() {
        connectConsole();
        const QString connected = sensor().report.text;
        setValue(forms().main.STATUSLINE, QStringLiteral("Parameter-Set transmitted!"));
        QCOMPARE(indicator()->text(), connected);
    }

    // While a mode streams, texts that replace each other within one repaint
    // interval reach the status line once, the newest; the mode's end shows
    // what is held back. Outside a mode every text shows at once.
    void statusTextsOfAStreamingModeArePaced() {
        connectConsole();
        const QLineEdit* line = forms().main.STATUSLINE;
        QVERIFY(sensor().begin(Activity::Video));
        showStatusText(QStringLiteral("first"), false);
        QCOMPARE(line->text(), QString("first"));
        showStatusText(QStringLiteral("second"), false);
        showStatusText(QStringLiteral("third"), false);
        QCOMPARE(line->text(), QString("first"));
        QTRY_COMPARE(line->text(), QString("third"));
        showStatusText(QStringLiteral("fourth"), false);
        showStatusText(QStringLiteral("fifth"), false);
        sensor().end(Activity::Video);
        QCOMPARE(line->text(), QString("fifth"));
        showStatusText(QStringLiteral("sixth"), false);
        QCOMPARE(line->text(), QString("sixth"));
    }

    // A run that loses its device ends as a time-out; the indicator says the
    // device was removed; when the device returns the console connects again
    // by itself and does not resume the run.
    void unplugDuringRunThenReturn() {
        connectConsole();
        QCOMPARE(sensor().report.condition, LinkCondition::Connected);
        QTimer::singleShot(300, fx.sim.get(), [this] { fx.sim->hangUp(); });
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(sensor().line.stop_flag, int(STOP_TIMEOUT));
        QTRY_COMPARE(sensor().report.condition, LinkCondition::NotConnected);
        QVERIFY2(sensor().report.text.endsWith("was removed; waiting for it to return"),
                 qPrintable(sensor().report.text));
        QVERIFY(sensor().awaitingDevice());

        // Nothing to find: the watch keeps waiting through two of its checks.
        QVERIFY(!QTest::qWaitFor([] { return !sensor().awaitingDevice(); }, 2 * kDeviceCheckMs));
        fx.sim->clearRequests();
        QVERIFY(fx.sim->comeBack());
        QTRY_COMPARE_WITH_TIMEOUT(sensor().report.condition, LinkCondition::Connected, 5000);
        QVERIFY(!sensor().awaitingDevice());
        QVERIFY(forms().main.BTNRun->isEnabled());
        // The start-up has run to its end; nothing it left queued starts a run.
        QCoreApplication::processEvents();
        QVERIFY(sensor().line.stop_flag != STOP_RUNNING);
        for (const QByteArray& r : fx.sim->requests())
            QVERIFY(commandOf(r) != CmdMeasure);
    }

    // The operator connected another port meanwhile: the watch gives up.
    void watchEndsWhenAnotherPortIsChosen() {
        connectConsole();
        fx.sim->hangUp();
        QTRY_VERIFY(sensor().awaitingDevice());
        sensor().connection.rs232port = 2;
        QTRY_VERIFY_WITH_TIMEOUT(!sensor().awaitingDevice(), 2000);
        QVERIFY(fx.sim->comeBack());
        // Two checks' time in which the watch would have found the device.
        QVERIFY(!QTest::qWaitFor(
            [] { return sensor().report.condition != LinkCondition::NotConnected; },
            2 * kDeviceCheckMs));
    }
};

QTEST_MAIN(TstLinkReport)
#include "tst_linkreport.moc"
