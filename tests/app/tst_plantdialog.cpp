// SPDX-License-Identifier: GPL-3.0-or-later
// The plant output dialog on the real panels: settings that cannot work are
// refused with a reason and nothing saved; settings that can are saved to
// the plant settings file, put in force at once and shown again when the
// dialog opens next.
#include "answereddialogs.h"
#include "app/plantdialog.h"
#include "app/plantoutput.h"
#include "link/simfixture.h"
#include "plant/broker.h"
#include "plant/publisher.h"
#include "platform/appdir.h"
#include "ui/forms.h"
#include "ui_plantdialog.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTextDocument>

#include <sys/stat.h>

namespace {
// Installed as the popup seam, this collects the text of each message in place of a popup, so a
// test can count the refusals and read their reasons. The first argument is ignored.
struct ToldDialogs : AnsweredDialogs {
    QStringList messages;
    void message(const QString&, const QString& text) override { messages << text; }
};

// Opens the dialog through the application's own entry point and then looks it up among the main
// panel's children. The result is null when no dialog is found or the one found is not visible, so
// callers verify it before touching the form.
PlantDialog* openDialog() {
    openPlantDialog();
    auto* dialog = forms().mainPanel->findChild<PlantDialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The text the plant field's tooltip shows: one that looks like markup is
// taken as markup.
QString plantToolTipShown() {
    const QString tip = forms().main.PLANTSTATUS->toolTip();
    if (!Qt::mightBeRichText(tip)) return tip;
    // Rendering the markup and reading it back gives the words a user would see: an escaped
    // "&lt;b&gt;" comes back as "<b>", while a real tag vanishes.
    QTextDocument page;
    page.setHtml(tip);
    return page.toPlainText();
}

// Writes the file into the project directory, replacing earlier content, and returns its full path
// so that it can go straight into a form field. The mode is set explicitly after closing, so it
// does not depend on the umask.
QString writtenFile(const QString& name, const QByteArray& text, mode_t mode) {
    const QString path = MakePathname(GetProjectDir(), name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}
} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a
// data-driven one, so the rows do not share a dialog or running output.
class TestPlantDialog : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void refusesSettingsThatCannotWork_data();
    void refusesSettingsThatCannotWork();
    void savesAndPutsInForce();
    void showsTheBrokerConnection();
    void settingsFileTopicsAreTold();

  private:
    SimFixture fixture;
    ToldDialogs told;
};

void TestPlantDialog::init() {
    fixture.start();
    setPopupSeam(&told);
    // The same collector serves all tests; without this, a message from an earlier row would upset
    // the checks that exactly one was told.
    told.messages.clear();
}

void TestPlantDialog::cleanup() {
    // A refused row leaves its dialog open, so it is removed here while the main panel still
    // exists. When no dialog is left, deleting null does nothing.
    delete forms().mainPanel->findChild<PlantDialog*>();
    endPlantOutput(0.0);
    setPopupSeam(nullptr);
    fixture.stop();
}

// Each row departs from the values the other rows share in one column only, so the reason told can
// be traced to that setting. A new row should keep to this.
void TestPlantDialog::refusesSettingsThatCannotWork_data() {
    QTest::addColumn<QString>("broker");
    QTest::addColumn<QString>("gaugeId");
    QTest::addColumn<int>("passwordMode");
    QTest::addColumn<QString>("modbusAddress");
    QTest::addColumn<QString>("writeClients");
    QTest::addColumn<QString>("reason");
    const QString ok = QStringLiteral("mqtt://127.0.0.1:1883");
    QTest::newRow("broker without scheme") << "127.0.0.1:1883"
                                           << "" << 0600 << "127.0.0.1"
                                           << ""
                                           << "mqtt://HOST:PORT";
    QTest::newRow("gauge id of two levels") << ok << "line/3" << 0600 << "127.0.0.1"
                                            << ""
                                            << "gauge id";
    // Octal 0644 lets group and others read the file, where the other rows use 0600, which leaves
    // it to the owner.
    QTest::newRow("password file others may read") << ok << "" << 0644 << "127.0.0.1"
                                                   << ""
                                                   << "chmod 600";
    // The expected reason is the entered value itself: the message has to quote the address it
    // refuses.
    QTest::newRow("server address") << ok << "" << 0600 << "plant-pc"
                                    << ""
                                    << "plant-pc";
    // The first entry is a valid address, so the list has to be checked entry by entry and the
    // message has to name the second.
    QTest::newRow("client address") << ok << "" << 0600 << "127.0.0.1"
                                    << "10.0.0.1, plc"
                                    << "plc is no IP address";
}

void TestPlantDialog::refusesSettingsThatCannotWork() {
    QFETCH(int, passwordMode);
    QFETCH(QString, reason);
    PlantDialog* dialog = openDialog();
    QVERIFY(dialog);
    Ui::PlantDialog& f = dialog->form();
    f.mqttGroup->setChecked(true);
    QFETCH(QString, broker);
    f.broker->setText(broker);
    QFETCH(QString, gaugeId);
    f.gaugeId->setText(gaugeId);
    f.username->setText(QStringLiteral("gauge"));
    // The file's content is a known word so that the check below can prove the message does not
    // leak the password.
    f.passwordFile->setText(writtenFile(QStringLiteral("pw"), "secret\n", mode_t(passwordMode)));
    f.modbusGroup->setChecked(true);
    QFETCH(QString, modbusAddress);
    f.modbusAddress->setText(modbusAddress);
    f.writeEnabled->setChecked(true);
    QFETCH(QString, writeClients);
    f.writeClients->setText(writeClients);

    f.buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(told.messages.size(), 1);
    QVERIFY2(told.messages[0].contains(reason), qPrintable(told.messages[0]));
    QVERIFY(!told.messages[0].contains(QLatin1String("secret")));
    QVERIFY(dialog->isVisible());
    // The dialog staying open is not enough: a refusal must also leave no settings file behind and
    // the output off.
    QVERIFY(!QFile::exists(plantSettingsPath(GetProjectDir())));
    QCOMPARE(forms().main.PLANTSTATUS->text(), QStringLiteral("Plant output: off"));
}

void TestPlantDialog::savesAndPutsInForce() {
    const int modbusPort = freeLoopbackPort();
    PlantDialog* dialog = openDialog();
    QVERIFY(dialog);
    Ui::PlantDialog& f = dialog->form();
    f.modbusGroup->setChecked(true);
    f.modbusPort->setValue(modbusPort);
    f.mqttGroup->setChecked(true);
    // No broker listens there: the publisher keeps trying, the status says so.
    f.broker->setText(QStringLiteral("mqtt://127.0.0.1:%1").arg(freeLoopbackPort()));
    f.gaugeId->setText(QStringLiteral("bench-7"));
    // Taken from the form before OK, this is the reference for both the saved file and the
    // reopened dialog, so a field lost on either way shows up.
    const PlantSettings chosen = dialog->settings();
    f.buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY2(told.messages.isEmpty(), qPrintable(told.messages.join('\n')));
    QVERIFY(!dialog->isVisible());

    QCOMPARE(loadPlantSettings(plantSettingsPath(GetProjectDir())), chosen);
    const QString status = forms().main.PLANTSTATUS->text();
    QVERIFY2(status.endsWith(QLatin1String("; Modbus: serving")), qPrintable(status));
    const QString details = plantToolTipShown();
    QVERIFY2(details.contains(QStringLiteral("Modbus: serving on 127.0.0.1:%1").arg(modbusPort)),
             qPrintable(details));
    // Only the start and end of the status are compared, since the MQTT words between them depend
    // on how far the connection attempt has got.
    QVERIFY2(status.startsWith(QLatin1String("MQTT: ")), qPrintable(status));
    // The broker's words are shown as they are, in the tooltip and in the
    // dialog, never taken as markup.
    emit plantOutput().publisher->problem(QStringLiteral("<b>refused</b> by <i>broker</i>"));
    QVERIFY(plantStatusDetails().contains(QLatin1String("<b>refused</b>")));
    // Unescaped, "<b>refused</b>" would be rendered as "refused" and differ from the details,
    // which hold the tags.
    QCOMPARE(plantToolTipShown(), plantStatusDetails());
    QTcpSocket plc;
    plc.connectToHost(QHostAddress::LocalHost, quint16(modbusPort));
    // A real connection shows that the port is open, beyond what the status text claims.
    QVERIFY(plc.waitForConnected(5000));

    // The next opening shows what is in force; switching both off stops them.
    dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->settings(), chosen);
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog->form().status)->text(QAccessible::Name),
             plantStatusDetails());
    dialog->form().mqttGroup->setChecked(false);
    dialog->form().modbusGroup->setChecked(false);
    dialog->form().buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(forms().main.PLANTSTATUS->text(), QStringLiteral("Plant output: off"));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(modbusPort));
    // A fresh socket is needed because the first one connected while the server was still running.
    QVERIFY(!late.waitForConnected(2000));
}

// The main panel tells whether the broker has the measurements, and a lost
// broker is told on the status line, in words.
void TestPlantDialog::showsTheBrokerConnection() {
    Broker broker;
    QVERIFY(broker.start());
    PlantDialog* dialog = openDialog();
    QVERIFY(dialog);
    dialog->form().mqttGroup->setChecked(true);
    dialog->form().broker->setText(QStringLiteral("mqtt://127.0.0.1:%1").arg(broker.port));
    dialog->form().gaugeId->setText(QStringLiteral("bench-7"));
    dialog->form().queueDir->setText(MakePathname(GetProjectDir(), QStringLiteral("queue")));
    dialog->form().buttons->button(QDialogButtonBox::Ok)->click();
    // The connection comes about through the event loop, so the check is repeated until it holds
    // or 30 seconds pass.
    QTRY_COMPARE_WITH_TIMEOUT(forms().main.PLANTSTATUS->text(), QStringLiteral("MQTT: connected"),
                              30000);
    QCOMPARE(plantToolTipShown(), QStringLiteral("MQTT: connected as bench-7"));
    broker.stop();
    QTRY_VERIFY_WITH_TIMEOUT(
        forms().main.PLANTSTATUS->text().startsWith(QLatin1String("MQTT: not connected")), 30000);
    // This is checked without further waiting: the status line must already carry the news when
    // the field shows the loss.
    QVERIFY2(forms().main.STATUSLINE->text().contains(QLatin1String("broker")),
             qPrintable(forms().main.STATUSLINE->text()));
    QVERIFY(plantToolTipShown().contains(QLatin1String("broker")));
}

// A settings file whose topics no broker takes leaves the publisher off: the
// main panel's field, its tooltip, the status line and the dialog say why,
// the dialog shows the prefix as written, and OK refuses it until mended.
void TestPlantDialog::settingsFileTopicsAreTold() {
    const QString why = QStringLiteral("plant-output.ini: prefix must not hold the wildcards");
    // The file has to be in place before the output is started from it. The "#" in the prefix is
    // an MQTT wildcard, which is allowed in subscriptions but not in a topic published to.
    writtenFile(QStringLiteral("plant-output.ini"),
                QStringLiteral("[mqtt]\nenabled=true\nbroker=mqtt://127.0.0.1:%1\nprefix=plant/#\n")
                    .arg(freeLoopbackPort())
                    .toUtf8(),
                0600);
    startPlantOutput();
    QVERIFY(!plantOutput().publisher);
    const Ui::MainPanel& main = forms().main;
    QCOMPARE(main.PLANTSTATUS->text(), QStringLiteral("MQTT: off"));
    QVERIFY2(plantToolTipShown().contains(why), qPrintable(plantToolTipShown()));
    QVERIFY2(main.STATUSLINE->text().contains(why), qPrintable(main.STATUSLINE->text()));
    PlantDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY2(dialog->form().status->text().contains(why),
             qPrintable(dialog->form().status->text()));
    QCOMPARE(dialog->form().prefix->text(), QStringLiteral("plant/#"));
    // The prefix is still as loaded, so this OK must be refused, in the dialog's own wording
    // without the file name.
    dialog->form().buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(told.messages.size(), 1);
    QVERIFY2(
        told.messages[0].contains(QLatin1String("The topic prefix must not hold the wildcards")),
        qPrintable(told.messages[0]));
    dialog->form().prefix->setText(QStringLiteral("plant"));
    dialog->form().buttons->button(QDialogButtonBox::Ok)->click();
    // The count is still one from the refusal before, so the mended prefix was accepted without a
    // message.
    QCOMPARE(told.messages.size(), 1);
    QVERIFY(plantOutput().publisher);
}

QTEST_MAIN(TestPlantDialog)
#include "tst_plantdialog.moc"
