// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer target toggles, the SEND and GET buttons with the sensor and
// with a parameter file as target, and the column-file export and import,
// against the simulated sensor.
#include "blockvalues.h"
#include "fileutil.h"
#include "link/simfixture.h"
#include "params/panelstate.h"
#include "params/panelvalues.h"
#include "params/targets.h"
#include "platform/appdir.h"
#include "platform/popups.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QTimer>

namespace {
// The toggle that selects a transfer target.
QAbstractButton* targetToggle(int target) {
    const Ui::MainPanel& main = forms().main;
    return target == RAM ? main.RBTRam : target == EEPROM ? main.RBTEeprom : main.RBTFile;
}

// Answers the file dialog with a scripted path and the overwrite question
// with a scripted answer, and records what was asked.
struct ScriptedDialogs : PopupSeam {
    QString path; // empty: cancelled
    bool overwrite = true;
    QStringList asked;
    void message(const QString& title, const QString& text) override {
        asked << title + '|' + text;
    }
    bool confirm(const QString& title, const QString& text) override {
        asked << title + '|' + text;
        return overwrite;
    }
    QString fileSelect(const QString& dir, const QString& defaultName, const QString& mask,
                       const QString& title, FileSelectMode mode) override {
        asked << QStringList{dir, defaultName, mask, title, QString::number(mode)}.join('|');
        return path;
    }
};

QString status() {
    return forms().main.STATUSLINE->text();
}

// Values within every panel limit, each differing from its default.
ParameterBlock editedBlock() {
    ParameterBlock block = defaultParameters();
    block.para0[Power] = 700;
    block.para0[TeachValue] = 1500;
    block.para0[CcdOperationMode] = 1;
    block.para1[VideoThdFix] = 55;
    block.para1[Para9] = 9;
    block.umSlope = 0x80000400u;
    block.umOffset = 30000;
    return block;
}

const QString kOverwrite = "ATTENTION!|Parameter-File already exists - overwrite ?";

QList<int> toggles() {
    return {forms().main.RBTRam->isChecked(), forms().main.RBTEeprom->isChecked(),
            forms().main.RBTFile->isChecked()};
}
} // namespace

class TstTargets : public QObject {
    Q_OBJECT
    SimFixture fx;
    ScriptedDialogs dialogs;

    QString file(const QString& name) const { return fx.dir.filePath(name); }
    QString saveDialog(const QString& name, const QString& mask) const {
        return QStringList{programPaths().proj_dir, name, mask, "ORVAN-QM-Series Parameter File",
                           "1"}
            .join('|');
    }
    QString loadDialog(const QString& name, const QString& mask) const {
        return QStringList{programPaths().proj_dir, name, mask, "ORVAN-QM-Series-Parameter-File",
                           "0"}
            .join('|');
    }

  private slots:
    void initTestCase() { setPopupSeam(&dialogs); }
    void cleanupTestCase() { setPopupSeam(nullptr); }
    void init() {
        fx.start();
        programPaths().proj_dir = fx.dir.path();
        dialogs = ScriptedDialogs{};
        SetPanelValues(); // the panels show the defaults, as after start-up
        selectRamTarget();
        QCOMPARE(sensor().InitRS232(1, 1), 0);
        fx.sim->clearRequests();
    }
    void cleanup() { fx.stop(); }

    // Exactly one toggle is on and it matches the target; switching the one
    // that is on off selects RAM. A screen reader's Toggle action selects as
    // a click does.
    void toggles_data() {
        QTest::addColumn<QList<int>>("clicks"); // targets whose toggle is clicked
        QTest::addColumn<bool>("accessible");   // Toggle action instead of clicks
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("EEPROM") << QList<int>{EEPROM} << false << int(EEPROM)
                                << QList<int>{0, 1, 0};
        QTest::newRow("FILE") << QList<int>{DATFILE} << false << int(DATFILE)
                              << QList<int>{0, 0, 1};
        QTest::newRow("EEPROM off again")
            << QList<int>{EEPROM, EEPROM} << false << int(RAM) << QList<int>{1, 0, 0};
        QTest::newRow("RAM off stays RAM")
            << QList<int>{RAM} << false << int(RAM) << QList<int>{1, 0, 0};
        QTest::newRow("FILE after EEPROM")
            << QList<int>{EEPROM, DATFILE} << false << int(DATFILE) << QList<int>{0, 0, 1};
        QTest::newRow("accessible FILE after EEPROM")
            << QList<int>{EEPROM, DATFILE} << true << int(DATFILE) << QList<int>{0, 0, 1};
        QTest::newRow("accessible EEPROM off again")
            << QList<int>{EEPROM, EEPROM} << true << int(RAM) << QList<int>{1, 0, 0};
    }
    void toggles() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, accessible);
        QFETCH(int, target);
        QFETCH(QList<int>, shown);
        for (int clicked : clicks) {
            QAbstractButton* toggle = targetToggle(clicked);
            if (accessible)
                QAccessible::queryAccessibleInterface(toggle)->actionInterface()->doAction(
                    QAccessibleActionInterface::toggleAction());
            else
                toggle->click();
        }
        QCOMPARE(parameterPanels().transferTarget, target);
        QCOMPARE(::toggles(), shown);
    }

    // GET: the left click stops a running transfer and sends the dummy frame,
    // the commit reads both sets from the chosen memory.
    void getReadsBothSets_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("RAM") << int(RAM) << QStringList{"0/0", "2/0", "2/1"};
        QTest::newRow("EEPROM") << int(EEPROM) << QStringList{"0/0", "4/0", "4/1"};
    }
    void getReadsBothSets() {
        QFETCH(int, target);
        QFETCH(QStringList, requests);
        if (target == EEPROM) forms().main.RBTEeprom->click();
        fx.sim->model().eeprom[0][Power] = 777;
        fx.sim->model().ram[0][Power] = 555;
        sensor().line.stop_flag = 0; // as if a transfer were running
        forms().main.BTNGet->click();
        QCOMPARE(sensor().line.stop_flag, 1);
        QCOMPARE(sequence(fx.sim->requests()), requests);
        QCOMPARE(sensor().parameter.para0[Power], target == EEPROM ? 777 : 555);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Parameter-frame received! - Line Ok!"));
    }

    // A press and release so close together that the release is processed
    // by the dummy frame's event processing: the read still follows the left
    // click, and the status line ends with its outcome.
    void fastClickOnGetReadsAfterTheLeftClick() {
        QWidget* get = forms().main.BTNGet;
        QTimer::singleShot(0, get, [get] { QTest::mouseRelease(get, Qt::LeftButton); });
        QTest::mousePress(get, Qt::LeftButton);
        QTRY_COMPARE(sequence(fx.sim->requests()), (QStringList{"0/0", "2/0", "2/1"}));
        QCOMPARE(status(), QString("Parameter-frame received! - Line Ok!"));
    }

    // The pause between the two sets sleeps in the event loop: a timer that
    // falls due in it runs before the second set is requested.
    void pauseBetweenTheSetsHandlesEvents() {
        int argumentWhenDue = -1;
        connect(fx.sim.get(), &SensorSim::replySent, this, [&] {
            if (fx.sim->repliesSent() == 1)
                QTimer::singleShot(20, this,
                                   [&] { argumentWhenDue = sensor().parameter.argument; });
        });
        forms().main.BTNGet->click();
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"0/0", "2/0", "2/1"}));
        QCOMPARE(argumentWhenDue, 0); // still the request for set 0
    }

    // In AUTO threshold mode the curve stored in the sensor comes with the
    // parameters, and the video graph shows it. The Get ends on its own
    // outcome, whatever the block reads showed meanwhile.
    void getInAutoModeReloadsTheStoredCurve_data() {
        QTest::addColumn<bool>("blocksArrive");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("blocks arrive")
            << true << QStringList{"0/0", "2/0", "2/1", "9/0", "9/64", "9/128", "9/192"};
        QTest::newRow("first block times out") << false << QStringList{"0/0", "2/0", "2/1", "9/0"};
    }
    void getInAutoModeReloadsTheStoredCurve() {
        QFETCH(bool, blocksArrive);
        QFETCH(QStringList, requests);
        fx.sim->model().ram[0][VideoThdMode] = 1;
        if (!blocksArrive) fx.sim->setSilentAfter(2);
        forms().main.GRAPHRaw->setVisible(true);
        forms().main.BTNGet->click();
        QCOMPARE(sequence(fx.sim->requests()), requests);
        if (blocksArrive) QCOMPARE(sensor().video.thdArrayDYN, sensor().video.thdArrayEE);
        QVERIFY(forms().main.GRAPHRaw->isHidden());
        QVERIFY(!forms().main.GRAPHVideo->isHidden());
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Parameter-frame received! - Line Ok!"));
        QCOMPARE(sensor().status, QString("Parameter-frame received! - Line Ok!"));
    }

    // SEND during a measurement run goes out between two of its requests,
    // and the run asks again after both sets.
    void sendWritesBothSetsAndResumesARun() {
        sensor().accepted = true; // Send is open during a run of an accepted sensor
        sensor().parameter.para0[Power] = 321;
        SetPanelValues(); // SEND takes what the panels show
        QString statusAfterSend;
        const int measurements = fx.runWithCommandAt(
            2,
            [&] {
                forms().main.RBTEeprom->click(); // RUN selected RAM
                // During a run the status line shows the newest text at its
                // next refresh: the session's last report is the Send's.
                QSignalSpy reports(&sensor(), &Session::statusShown);
                forms().main.BTNSend->click();
                statusAfterSend = reports.last().first().toString();
            },
            4);
        const QStringList seq = sequence(fx.sim->requests());
        const qsizetype send = seq.indexOf("3/0");
        QVERIFY2(send > 0 && seq.value(send + 1) == "3/1", qPrintable(seq.join(' ')));
        QVERIFY2(seq.lastIndexOf("8/0") > send + 1, qPrintable(seq.join(' ')));
        QCOMPARE(measurements, 4);
        QCOMPARE(fx.sim->model().eeprom[0][Power], uint16_t(321));
        QCOMPARE(statusAfterSend, QString("Transmission successful - Line Ok!"));
    }

    // A misbehaving line never turns wrong words into parameters: stray bytes
    // before each reply are skipped, a reply later than the time-out is not
    // taken for the next request's, and a pair with one failed set ends with
    // the time-out text. Whatever the Get took, a following Send writes it.
    void getOnAMisbehavingLine_data() {
        QTest::addColumn<int>("stray");
        QTest::addColumn<int>("replyDelay");
        QTest::addColumn<bool>("firstSetSilent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("para0Read");
        QTest::addColumn<bool>("para1Read");
        const QString ok = "Parameter-frame received! - Line Ok!", late = "Timeout-RS-232...";
        QTest::newRow("five stray bytes before each reply")
            << 5 << 0 << false << ok << true << true;
        QTest::newRow("replies 1.6 s late") << 0 << 1600 << false << late << false << false;
        QTest::newRow("replies 1.7 s late") << 0 << 1700 << false << late << false << false;
        QTest::newRow("set 0 unanswered") << 0 << 0 << true << late << false << true;
    }
    void getOnAMisbehavingLine() {
        QFETCH(int, stray);
        QFETCH(int, replyDelay);
        QFETCH(bool, firstSetSilent);
        QFETCH(QString, text);
        QFETCH(bool, para0Read);
        QFETCH(bool, para1Read);
        sensor().timeouts.reply = LinkTimeouts{}.reply; // the delays are set against it
        auto& simulated = fx.sim->model();
        simulated.ram[0][Power] = 555;
        simulated.ram[1][VideoThdFix] = 66;
        const ParameterBlock before = sensor().parameter;
        fx.sim->setStrayBytes(stray);
        fx.sim->setReplyDelay(replyDelay);
        if (firstSetSilent) {
            SensorSim* sim = fx.sim.get();
            sim->setSilent(true);
            connect(sim, &SensorSim::requestReceived, sim, [sim](const QByteArray& r) {
                if (uint8_t(r[3]) == 2)
                    QTimer::singleShot(0, sim, [sim] { sim->setSilent(false); });
            });
        }
        QSignalSpy written(fx.sim.get(), &SensorSim::replySent);
        forms().main.BTNGet->click();
        QCOMPARE(status(), text);
        const std::array<uint16_t, 15> sensor0 = simulated.ram[0], sensor1 = simulated.ram[1];
        QCOMPARE(sensor().parameter.para0, para0Read ? sensor0 : before.para0);
        QCOMPARE(sensor().parameter.para1[VideoThdFix],
                 para1Read ? uint16_t(66) : before.para1[VideoThdFix]);

        // The line behaves again: Send writes what the panels show.
        fx.sim->setStrayBytes(0);
        fx.sim->setReplyDelay(0);
        // Late replies still on their way arrive and go.
        QTRY_COMPARE_WITH_TIMEOUT(written.count(), fx.sim->repliesSent(), 10000);
        fx.sim->clearRequests();
        forms().main.BTNSend->click();
        const QList<QByteArray> sent = fx.sim->requests();
        QCOMPARE(sequence(sent), (QStringList{"1/0", "1/1"}));
        QCOMPARE(dataWords(sent[0]), para0Read ? sensor0 : before.para0);
        QCOMPARE(dataWords(sent[1])[VideoThdFix],
                 para1Read ? sensor1[VideoThdFix] : before.para1[VideoThdFix]);
        QCOMPARE(status(), QString("Transmission successful - Line Ok!"));
    }

    void sendHalfAnsweredReportsTheTimeOut() {
        SensorSim* sim = fx.sim.get();
        sim->setSilent(true);
        connect(sim, &SensorSim::requestReceived, sim, [sim](const QByteArray& r) {
            if (uint8_t(r[3]) == 1) QTimer::singleShot(0, sim, [sim] { sim->setSilent(false); });
        });
        forms().main.BTNSend->click();
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"1/0", "1/1"}));
        QCOMPARE(status(), QString("Timeout-RS-232..."));
    }

    void sendToASilentSensorTimesOut() {
        fx.sim->setSilent(true);
        sensor().requestStop();
        forms().main.BTNSend->click();
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout-RS-232..."));
        QCOMPARE(sensor().line.rx_flag, 0);
    }

    // SEND with FILE: the dialog, the question before an existing file is
    // replaced, and what each answer leaves on disk and in the status line.
    void sendToFile_data() {
        QTest::addColumn<QString>("chosen"); // empty: cancelled
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new file") << "new.ini" << false << false << true
                                  << "Parameter saved to file!";
        QTest::newRow("existing, overwrite")
            << "old.ini" << true << true << true << "Parameter saved to file!";
        QTest::newRow("existing, keep")
            << "old.ini" << false << true << false << "Parameter not saved to file!";
        QTest::newRow("cancelled")
            << "" << true << false << false << "Parameter saving to file failed!";
        QTest::newRow("not writable") << "no-such-folder/new.ini" << true << false << false
                                      << "Parameter saving to file failed!";
    }
    void sendToFile() {
        QFETCH(QString, chosen);
        QFETCH(bool, overwrite);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        QFETCH(QString, shown);
        writeAll(file("old.ini"), "old");
        dialogs.path = chosen.isEmpty() ? QString() : file(chosen);
        dialogs.overwrite = overwrite;
        forms().main.RBTFile->click();
        forms().main.BTNSend->click();

        QStringList expected{saveDialog("ORVAN-PARA.ini", "*.ini")};
        if (asked) expected << kOverwrite;
        QCOMPARE(dialogs.asked, expected);
        QCOMPARE(status(), shown);
        if (!chosen.isEmpty())
            QCOMPARE(readAll(file(chosen)).startsWith("[PARA0]\r\nPower = 500\r\n"), written);
        if (chosen == "old.ini" && !written) QCOMPARE(readAll(file("old.ini")), QByteArray("old"));
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // A name typed without extension is saved under the mask's, where the
    // load dialog of the same kind lists it.
    void typedNameGetsTheMasksExtension_data() {
        QTest::addColumn<bool>("exportCfg"); // the export button instead of SEND
        QTest::addColumn<QString>("saved");
        QTest::newRow("SEND to FILE") << false << "mine.ini";
        QTest::newRow("export") << true << "mine.cfg";
    }
    void typedNameGetsTheMasksExtension() {
        QFETCH(bool, exportCfg);
        QFETCH(QString, saved);
        dialogs.path = file("mine");
        forms().main.RBTFile->click();
        (exportCfg ? forms().main.BTNExportCfg : forms().main.BTNSend)->click();
        QVERIFY(QFile::exists(file(saved)));
        QVERIFY(!QFile::exists(file("mine")));
    }

    // SEND and GET with FILE restore every word, CCD-Operation-Mode and the
    // negative um-Slope included. GET stops a running transfer but sends no
    // frame.
    void fileRoundTrip() {
        sensor().geometry.HWTYPE = 1;
        sensor().parameter = editedBlock();
        SetPanelValues();
        forms().main.RBTFile->click();
        dialogs.path = file("ORVAN-PARA.ini");
        forms().main.BTNSend->click();
        QCOMPARE(status(), QString("Parameter saved to file!"));
        const ParameterBlock saved = sensor().parameter;
        QCOMPARE(saved.para0[CcdOperationMode], uint16_t(1));
        QCOMPARE(saved.umSlope, 0x80000400u);

        sensor().parameter = defaultParameters();
        sensor().line.stop_flag = 0; // as if a measurement were running
        dialogs.asked.clear();
        forms().main.BTNGet->click();
        QCOMPARE(sensor().line.stop_flag, 1);
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(dialogs.asked, QStringList{loadDialog("ORVAN-PARA.ini", "*.ini")});
        QCOMPARE(values(sensor().parameter), values(saved));
        QCOMPARE(status(), QString("Parameter read from file!"));
        QCOMPARE(parameterPanels().parameterFile, file("ORVAN-PARA.ini"));
    }

    // GET with FILE: without an identified sensor, without a file, or from a
    // file with no parameter, nothing is read and the operator is told, so
    // that a following SEND is not taken for the file's values.
    void getFromFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("hwtype");
        QTest::addColumn<uint>("power");
        QTest::addColumn<QString>("shown");
        const QByteArray para = "[PARA0]\nPower = 900\n";
        QTest::newRow("identified") << "p.ini" << para << 3 << 900u << "Parameter read from file!";
        QTest::newRow("no sensor")
            << "p.ini" << para << 0 << 500u << "Parameter not read from file!";
        QTest::newRow("cancelled") << "" << para << 1 << 500u << "Parameter not read from file!";
        QTest::newRow("empty file")
            << "p.ini" << QByteArray() << 1 << 500u << "Parameter not read from file!";
        QTest::newRow("binary file") << "p.ini"
                                     << QByteArray("\x7f"
                                                   "ELF\x02\x01\0\0=",
                                                   10)
                                     << 1 << 500u << "Parameter not read from file!";
    }
    void getFromFile() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, content);
        QFETCH(int, hwtype);
        QFETCH(uint, power);
        QFETCH(QString, shown);
        writeAll(file("p.ini"), content);
        sensor().geometry.HWTYPE = uint16_t(hwtype);
        dialogs.path = chosen.isEmpty() ? QString() : file(chosen);
        forms().main.RBTFile->click();
        forms().main.BTNGet->click();
        QCOMPARE(uint(sensor().parameter.para0[Power]), power);
        QCOMPARE(status(), shown);
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // Export asks as SEND does, under its own name and mask.
    void exportCfg_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new file") << "ORVANpara.cfg" << false << "Parameter exported to .cfg file!";
        QTest::newRow("existing, overwrite")
            << "old.cfg" << true << "Parameter exported to .cfg file!";
        QTest::newRow("existing, keep") << "old.cfg" << false << "Parameter not exported!";
        QTest::newRow("cancelled") << "" << true << "Parameter export cancelled!";
        QTest::newRow("not writable")
            << "no-such-folder/x.cfg" << true << "Parameter export failed - file not written!";
    }
    void exportCfg() {
        QFETCH(QString, chosen);
        QFETCH(bool, overwrite);
        QFETCH(QString, shown);
        writeAll(file("old.cfg"), "old");
        dialogs.path = chosen.isEmpty() ? QString() : file(chosen);
        dialogs.overwrite = overwrite;
        forms().main.BTNExportCfg->click();
        QCOMPARE(dialogs.asked.value(0), saveDialog("ORVANpara.cfg", "*.cfg"));
        QCOMPARE(dialogs.asked.contains(kOverwrite), chosen == "old.cfg");
        QCOMPARE(status(), shown);
        const bool written = shown.startsWith("Parameter exported");
        if (!chosen.isEmpty())
            QCOMPARE(readAll(file(chosen)).startsWith("   500\n     1\n"), written);
    }

    // Exported and imported again through the buttons, the words return and
    // the panels show them; a bad file leaves everything as it was.
    void importCfg() {
        sensor().parameter = editedBlock();
        SetPanelValues();
        dialogs.path = file("ORVANpara.cfg");
        forms().main.BTNExportCfg->click();
        const ParameterBlock exported = sensor().parameter;

        sensor().parameter = defaultParameters();
        SetPanelValues();
        dialogs.asked.clear();
        forms().main.BTNImportCfg->click();
        QCOMPARE(dialogs.asked, QStringList{loadDialog("ORVANpara.cfg", "*.cfg")});
        QCOMPARE(status(), QString("Parameter imported from .cfg file!"));
        QCOMPARE(values(sensor().parameter), values(exported));

        writeAll(file("ORVANpara.cfg"), "1\n2\n3\n");
        forms().main.BTNImportCfg->click();
        QCOMPARE(status(), QString("Import failed - fewer than 30 numbers, parameters unchanged!"));
        QCOMPARE(values(sensor().parameter), values(exported));

        dialogs.path.clear();
        forms().main.BTNImportCfg->click();
        QCOMPARE(status(), QString("Parameter import cancelled!"));
        QCOMPARE(values(sensor().parameter), values(exported));
    }
};

QTEST_MAIN(TstTargets)
#include "tst_targets.moc"
