// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer target toggles and the SEND and GET buttons with the sensor as
// target, against the simulated sensor.
#include "link/port.h"
#include "link/simfixture.h"
#include "link/status.h"
#include "params/targets.h"
#include "platform/controls.h"
#include "ui/ids.h"
#include "views/geometry.h"

#include <QAbstractButton>

namespace {
QStringList sequence(const QList<QByteArray>& requests) {
    QStringList out;
    for (const QByteArray& r : requests)
        out << QString("%1/%2").arg(uint8_t(r[3])).arg(uint8_t(r[5]));
    return out;
}

QAbstractButton* button(const char* name) {
    return static_cast<QAbstractButton*>(Ctrl(pPA, name));
}

QList<int> toggles() {
    return {GetCtrlInt(pPA, PA::RBTRam), GetCtrlInt(pPA, PA::RBTEeprom),
            GetCtrlInt(pPA, PA::RBTFile)};
}
} // namespace

class TstTargets : public QObject {
    Q_OBJECT
    SimFixture fx;

  private slots:
    void init() {
        fx.start();
        selectRamTarget();
        QCOMPARE(InitRS232(1, 1), 0);
        fx.sim->clearRequests();
    }
    void cleanup() { fx.stop(); }

    // Exactly one toggle is on and it matches the target; switching the one
    // that is on off selects RAM.
    void toggles_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("EEPROM") << QStringList{PA::RBTEeprom} << int(EEPROM) << QList<int>{0, 1, 0};
        QTest::newRow("FILE") << QStringList{PA::RBTFile} << int(DATFILE) << QList<int>{0, 0, 1};
        QTest::newRow("EEPROM off again")
            << QStringList{PA::RBTEeprom, PA::RBTEeprom} << int(RAM) << QList<int>{1, 0, 0};
        QTest::newRow("RAM off stays RAM")
            << QStringList{PA::RBTRam} << int(RAM) << QList<int>{1, 0, 0};
        QTest::newRow("FILE after EEPROM")
            << QStringList{PA::RBTEeprom, PA::RBTFile} << int(DATFILE) << QList<int>{0, 0, 1};
    }
    void toggles() {
        QFETCH(QStringList, clicks);
        QFETCH(int, target);
        QFETCH(QList<int>, shown);
        for (const QString& name : clicks)
            button(qPrintable(name))->click();
        QCOMPARE(shell.target, target);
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
        if (target == EEPROM) button(PA::RBTEeprom)->click();
        fx.sim->model().eeprom[0][Power] = 777;
        fx.sim->model().ram[0][Power] = 555;
        lnk.stop_flag = 0; // as if a transfer were running
        button(PA::BTNGet)->click();
        QCOMPARE(lnk.stop_flag, 1);
        QCOMPARE(sequence(fx.sim->requests()), requests);
        QCOMPARE(parameter.para0[Power], target == EEPROM ? 777 : 555);
        QCOMPARE(GetCtrlText(pPA, PA::STATUSLINE), QString("Parameter-frame received! - Line Ok!"));
    }

    // In AUTO threshold mode the curve stored in the sensor comes with the
    // parameters, and the video graph shows it.
    void getInAutoModeReloadsTheStoredCurve() {
        fx.sim->model().ram[0][VideoThdMode] = 1;
        SetCtrlVisible(pPA, PA::GRAPHRaw, true);
        button(PA::BTNGet)->click();
        QCOMPARE(sequence(fx.sim->requests()),
                 (QStringList{"0/0", "2/0", "2/1", "9/0", "9/64", "9/128", "9/192"}));
        QCOMPARE(video.thdArrayDYN, video.thdArrayEE);
        QVERIFY(!CtrlVisible(pPA, PA::GRAPHRaw));
        QVERIFY(CtrlVisible(pPA, PA::GRAPHVideo));
    }

    // SEND during a measurement run hands the line back to the run.
    void sendWritesBothSetsAndResumesARun() {
        button(PA::RBTEeprom)->click();
        parameter.para0[Power] = 321;
        lnk.stop_flag = 0;
        button(PA::BTNSend)->click();
        QCOMPARE(sequence(fx.sim->requests()), (QStringList{"3/0", "3/1"}));
        QCOMPARE(fx.sim->model().eeprom[0][Power], uint16_t(321));
        QCOMPARE(lnk.rx_flag, 8);
        QCOMPARE(GetCtrlText(pPA, PA::STATUSLINE), QString("Transmission successful - Line Ok!"));
    }

    void sendToASilentSensorTimesOut() {
        fx.sim->setSilent(true);
        lnk.stop_flag = 1;
        button(PA::BTNSend)->click();
        QCOMPARE(GetCtrlText(pPA, PA::STATUSLINE), QString("Timeout-RS-232..."));
        QCOMPARE(lnk.rx_flag, 0);
    }
};

QTEST_MAIN(TstTargets)
#include "tst_targets.moc"
