// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor type table, the rules per type code and the position table as
// plain functions; the hardware identification against the simulated sensor.
#include "core/sensortype.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/modeswitch.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>

namespace {

// Tests how a sensor is identified, first as lookups and then end to end. The plain tests ask
// sensorTypeRow(), typeRules() and positionStep() for single combinations of type, hardware code,
// firmware, converter range and pixel count. The others describe a simulated sensor through
// connectSensor(), call GetHARDWAREInfo() and check the request sent, the stored geometry and the
// widgets. Because sensor() and forms() are shared, these tests often plant a value beforehand, so
// that a result shows whether it was overwritten or left alone.
QString info(const SensorTypeRow& row, int line) {
    return QString::fromUtf8(row.info[line]);
}

// Builds a reply frame by hand, so that otherReply() can send one with any echo word. Bytes that
// no field covers stay zero.
QByteArray hardwareReply(uint16_t echo, uint16_t ccdtype) {
    QByteArray f(kFrameSize, '\0');
    // Words go out high byte first: 0x0055 becomes 00 55.
    auto put = [&f](int offset, uint16_t w) {
        f[offset] = char(w >> 8);
        f[offset + 1] = char(w & 0xFF);
    };
    put(0, 0x0055);
    put(2, echo);
    const uint16_t fields[] = {ccdtype, 2048, 2, 3, 2048, 2048, 1, 2048, 310, 60, 256};
    // The eleven fields follow the two header words, so field 0 is at offset 4 and field 10 at
    // offset 24. The bound has to match the length of the array.
    for (int i = 0; i < 11; ++i)
        put(4 + 2 * i, fields[i]);
    return f;
}

ModeSwitch* modeSwitch() {
    return forms().calib.BINSWopmode;
}
// Combo box items count from 0, so index 3 is the fourth entry.
QString triggerEntry4() {
    return forms().para2.DROP_TrigMode->itemText(3);
}

} // namespace

class TstSensortype : public QObject {
    Q_OBJECT
    SimFixture fx;

    // Sensor with this description, port open.
    void connectSensor(uint16_t type, uint16_t hw, uint16_t firmware, uint16_t adcmax = 1024) {
        // start() has to come first, since the lines below use fx.sim. The description must be
        // complete before the test calls GetHARDWAREInfo(), which asks the simulator for it.
        fx.start();
        fx.sim->setSensorType(type, hw);
        fx.sim->setFirmwareVersion(firmware);
        fx.sim->model().hardware.adcmax = adcmax;
        QCOMPARE(sensor().InitRS232(1, 1), 0);
    }

  private slots:
    // Runs after every test function and data row, so stop() is also called where the fixture was
    // never started.
    void cleanup() { fx.stop(); }

    // Each row gives a type, hardware code and firmware and names the table row they must select
    // by its id letter. The source column is the number in thresholdSource, not the index in the
    // selector: row B has 2 here, while distanceSensor() finds index 1.
    void rowSelection_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("row"); // empty: no row
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("switchOn");
        QTest::addColumn<int>("source"); // -1: selector left alone
        // Read only when source is not -1; with -1 the test expects Dimming::Unchanged instead.
        QTest::addColumn<bool>("sourceDimmed");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("HWTYPE");

        const QString ee = "SAVE-VTHD->EE", ram = "SAVE-VTHD->RAM", gain = "HIGH CCD-GAIN";
        const QString comp = "DIGITAL-COMPARATION-MODE";
        // One hardware code, three rows: firmware 310 selects A, 313 selects B and 311 selects C.
        QTest::newRow("1/80/310") << 1 << 80 << 310 << "A"
                                  << "-------- ORVAN-QM-8 --------" << gain << 2 << true << ee << 1;
        QTest::newRow("1/80/313") << 1 << 80 << 313 << "B"
                                  << "-------- ORVAN-QM-8 DC --------"
                                  << "DISTANCE-CORRECTION-ON" << 2 << true << ee << 1;
        QTest::newRow("1/80/311") << 1 << 80 << 311 << "C"
                                  << "-------- ORVAN-QM-8 --------" << gain << 1 << false << ram
                                  << 1;
        QTest::newRow("2/250/310")
            << 2 << 250 << 310 << "D"
            << "-------- ORVAN-QM-25 --------" << gain << 2 << true << ee << 1;
        // 313 is a distinct firmware for type 1 only.
        QTest::newRow("2/250/313")
            << 2 << 250 << 313 << "E"
            << "-------- ORVAN-QM-25 --------" << gain << 1 << false << ram << 1;
        // Firmware 310 does not mean the same for each type: here it already gives the RAM entry
        // and an enabled selector, where types 1 and 2 get EE and a dimmed one.
        QTest::newRow("3/120/310")
            << 3 << 120 << 310 << "F"
            << "-------- ORVAN-QM-12 --------" << gain << 1 << false << ram << 1;
        QTest::newRow("4/60") << 4 << 60 << 310 << "G"
                              << "-------- ORVAN-QM-(F)-6 --------" << QString() << 1 << false
                              << ram << 1;
        // Hardware code 20160 gives HWTYPE 3, for type 4 as well as type 101, and brings no text
        // for the trigger entry.
        QTest::newRow("4/20160") << 4 << 20160 << 310 << "H"
                                 << "-------- ORVAN-QM-(F)-6-CL --------" << QString() << -1
                                 << false << QString() << 3;
        QTest::newRow("101/20160")
            << 101 << 20160 << 310 << "I"
            << "-------- ORVAN-QM-16-CL --------" << comp << -1 << false << QString() << 3;
        QTest::newRow("101/160") << 101 << 160 << 313 << "J"
                                 << "-------- ORVAN-QM-(F)-16 --------" << comp << -1 << false
                                 << QString() << 1;
        QTest::newRow("102/500/310")
            << 102 << 500 << 310 << "K"
            << "-------- ORVAN-QM-50 --------" << comp << 2 << true << ee << 1;
        QTest::newRow("102/500/313")
            << 102 << 500 << 313 << "L"
            << "-------- ORVAN-QM-50 --------" << comp << 0 << false << ram << 1;
        // The hardware code matters before the firmware: 510 selects M even with firmware 310,
        // which selects K for code 500.
        QTest::newRow("102/510/310")
            << 102 << 510 << 310 << "M"
            << "-------- ORVAN-QM-50 --------" << comp << 0 << false << ram << 1;
        QTest::newRow("103/750/310")
            << 103 << 750 << 310 << "N"
            << "-------- ORVAN-QM-75 --------" << comp << 2 << true << ee << 1;
        QTest::newRow("103/750/400")
            << 103 << 750 << 400 << "O"
            << "-------- ORVAN-QM-75 --------" << comp << 0 << false << ram << 1;
        QTest::newRow("104/1000/310")
            << 104 << 1000 << 310 << "P"
            << "-------- ORVAN-QM-100 --------" << comp << 2 << true << ee << 1;
        QTest::newRow("104/1000/313")
            << 104 << 1000 << 313 << "Q"
            << "-------- ORVAN-QM-100 --------" << comp << 0 << false << ram << 1;
        // These types lie just outside the known groups 1 … 4 and 101 … 104, between them, or at
        // the ends of the 16-bit range. All fall back to row R, although 80 and 310 are valid for
        // type 1.
        for (int type : {0, 5, 7, 100, 105, 65535})
            QTest::addRow("unknown type %d", type)
                << type << 80 << 310 << "R"
                << "No information avialable!" << QString() << -1 << false << QString() << 1;
        // A known type with a foreign hardware code gets no row at all, unlike an unknown type,
        // which gets R. The columns after the empty row name are fillers, as rowSelection()
        // returns before reading them.
        QTest::newRow("1/250: hardware code of type 2") << 1 << 250 << 310 << ""
                                                        << ""
                                                        << "" << -1 << false << "" << 0;
        QTest::newRow("3/121") << 3 << 121 << 310 << ""
                               << ""
                               << "" << -1 << false << "" << 0;
        QTest::newRow("4/160") << 4 << 160 << 310 << ""
                               << ""
                               << "" << -1 << false << "" << 0;
        QTest::newRow("102/20160") << 102 << 20160 << 310 << ""
                                   << ""
                                   << "" << -1 << false << "" << 0;
    }
    void rowSelection() {
        QFETCH(int, type);
        QFETCH(int, hw);
        QFETCH(int, firmware);
        QFETCH(QString, row);
        const SensorTypeRow* r = sensorTypeRow(type, hw, firmware);
        if (row.isEmpty()) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QCOMPARE(QString(QChar(r->id)), row);
        QTEST(info(*r, 0), "line1");
        // A row without a switch has a null pointer here. fromUtf8() turns that into a null
        // QString, which compares equal to an empty one.
        QTEST(QString::fromUtf8(r->switchOn), "switchOn");
        QFETCH(int, source);
        QFETCH(bool, sourceDimmed);
        if (source < 0) {
            QCOMPARE(r->thresholdSourceDimming, Dimming::Unchanged);
        } else {
            QCOMPARE(int(r->thresholdSource), source);
            QCOMPARE(r->thresholdSourceDimming, sourceDimmed ? Dimming::Dimmed : Dimming::Enabled);
        }
        QTEST(QString::fromUtf8(r->triggerEntry4), "trigger");
        QTEST(int(r->HWTYPE), "HWTYPE");
        // Only the row for type 1 with firmware 313 rearranges the calibration panel for
        // distances; distanceSensor() checks the effect.
        QCOMPARE(r->distanceLayout, row == "B");
    }

    // Texts that are easy to get wrong by a character.
    void rowTexts() {
        const SensorTypeRow& a = *sensorTypeRow(1, 80, 310);
        // The micro sign is added as a character code, so the expected text does not depend on how
        // the compiler reads this source file.
        QCOMPARE(info(a, 1), QString("4096 subpixel - pixel-pitch = 1.95") + QChar(0xB5) + "m");
        QCOMPARE(info(a, 3), QString("resolution    = +/- 2 ") + QChar(0xB5) + "m");
        QCOMPARE(QString::fromUtf8(a.switchOff), "LOW CCD-GAIN");
        QCOMPARE(info(*sensorTypeRow(4, 20160, 0), 1),
                 QString("2048-subpixel;  3.125") + QChar(0xB5) + "m pixel-pitch");
        QCOMPARE(info(*sensorTypeRow(102, 510, 313), 1),
                 QString("768 pixel - pixel-pitch = 63.5") + QChar(0xB5) + "m");
        QCOMPARE(QString::fromUtf8(sensorTypeRow(101, 160, 0)->switchOff),
                 "ANALOG-DIGITAL-CONV.-MODE");
        const SensorTypeRow& r = *sensorTypeRow(7, 0, 0);
        for (int line = 1; line < 4; ++line)
            QCOMPARE(info(r, line), QString(25, ' '));
        QVERIFY(r.hardwareRingDimmed);
        QVERIFY(!r.switchOn);
        QCOMPARE(r.switchDimming, Dimming::Unchanged);
    }

    // A converter range of 512 is the telling case: it becomes 256 for type 1 but 1024 for types 4
    // and 101. The decimals follow the group, 3 and 3 for types 1 to 4, 2 and 2 from 101 to 104.
    void rules_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("adcmax");
        QTest::addColumn<int>("valueDecimals");
        QTest::addColumn<int>("toleranceDecimals");
        QTest::addColumn<int>("ADCMAX");
        QTest::newRow("1, 512") << 1 << 512 << 3 << 3 << 256;
        QTest::newRow("3, 1024") << 3 << 1024 << 3 << 3 << 1024;
        QTest::newRow("2, 256") << 2 << 256 << 3 << 3 << 256;
        QTest::newRow("4, 512") << 4 << 512 << 3 << 3 << 1024;
        QTest::newRow("4, 256") << 4 << 256 << 3 << 3 << 256;
        QTest::newRow("101, 512") << 101 << 512 << 2 << 2 << 1024;
        QTest::newRow("104, 256") << 104 << 256 << 2 << 2 << 256;
        // An unknown type gets 1024 even though the sensor reports 256, and mixes 3 decimals for
        // values with 2 for tolerances.
        QTest::newRow("7, 256") << 7 << 256 << 3 << 2 << 1024;
        QTest::newRow("0, 256") << 0 << 256 << 3 << 2 << 1024;
        QTest::newRow("105, 256") << 105 << 256 << 3 << 2 << 1024;
    }
    void rules() {
        QFETCH(int, type);
        QFETCH(int, adcmax);
        const TypeRules rules = typeRules(type, adcmax);
        QTEST(rules.valueDecimals, "valueDecimals");
        QTEST(rules.toleranceDecimals, "toleranceDecimals");
        QTEST(int(rules.ADCMAX), "ADCMAX");
    }

    // The step spreads 256 points over the pixels: 768 / 256 = 3. It is not plain rounding, since
    // 2360 / 256 is about 9.2 but gives 10, while 4720 / 256 is about 18.4 and gives 18.
    void positions_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("step");
        QTest::newRow("256") << 256 << 1;
        QTest::newRow("768") << 768 << 3;
        QTest::newRow("1180") << 1180 << 5;
        QTest::newRow("2360") << 2360 << 10;
        QTest::newRow("4720") << 4720 << 18;
        QTest::newRow("8192") << 8192 << 32;
        QTest::newRow("5120: exact step") << 5120 << 20;
        QTest::newRow("16384: exact step") << 16384 << 64;
        QTest::newRow("2000: unknown") << 2000 << 0;
        QTest::newRow("0: unknown") << 0 << 0;
        // Only exact counts are known: one pixel short of 4096 already gives 0, the answer for an
        // unknown count.
        QTest::newRow("4095: unknown") << 4095 << 0;
    }
    void positions() {
        QFETCH(int, pixels);
        QTEST(positionStep(pixels), "step");
    }

    // The caption names the state however it was set.
    void modeSwitchCaption() {
        ModeSwitch s;
        s.setStateTexts("HIGH CCD-GAIN", "LOW CCD-GAIN");
        QCOMPARE(s.text(), "LOW CCD-GAIN");
        {
            // With signals blocked, a caption that relied on the toggled signal would keep the old
            // text.
            const QSignalBlocker quiet(&s); // as the program writes values
            s.setChecked(true);
        }
        QCOMPARE(s.text(), "HIGH CCD-GAIN");
        s.click();
        QCOMPARE(s.text(), "LOW CCD-GAIN");
        // New texts have to show at once, without a change of state. The switch is off here, so
        // the second text appears.
        s.setStateTexts("DISTANCE-CORRECTION-ON", "DISTANCE-CORRECTION-OFF");
        QCOMPARE(s.text(), "DISTANCE-CORRECTION-OFF");
        QVERIFY(s.accessibleDescription().contains("DISTANCE-CORRECTION-ON"));
    }

    void distanceSensor() {
        connectSensor(1, 80, 313);
        // The data words go out as the previous exchange left them.
        sensor().pp = {};
        // Marking the first and last data word makes a shifted or shortened request visible.
        sensor().pp[0] = 0x1234;
        sensor().pp[14] = 0xBEEF;
        // Header 0x0055, command 10 and argument 0 come first. Between pp[0] and pp[14] lie 13
        // zero words, which is 26 bytes or 26 * 2 hex digits.
        const QByteArray expected = QByteArray::fromHex("0055000a0000"
                                                        "1234" +
                                                        QByteArray(26 * 2, '0') + "beef");
        // Starting values that the identification must change (the threshold source) or keep (the
        // switch and the step). With the switch on, its caption must be the new on text.
        setValue(forms().para2.THDSOURCE, 0);
        setValue(forms().calib.BINSWopmode, true);
        setValue(forms().calib.CheckStep1, true);
        QCOMPARE(sensor().GetHARDWAREInfo(), 1);

        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0], expected);
        QCOMPARE(sensor().parameter.command, uint16_t(10));
        QCOMPARE(sensor().parameter.argument, uint16_t(0));

        QCOMPARE(forms().calib.SENSORINFO->toPlainText().split('\n').value(0),
                 "-------- ORVAN-QM-8 DC --------");
        QCOMPARE(modeSwitch()->onText(), "DISTANCE-CORRECTION-ON");
        QCOMPARE(modeSwitch()->offText(), "DISTANCE-CORRECTION-OFF");
        QCOMPARE(modeSwitch()->text(), "DISTANCE-CORRECTION-ON");
        QCOMPARE(forms().para2.THDSOURCE->currentIndex(), 1); // EEPROM
        QVERIFY(!forms().para2.THDSOURCE->isEnabled());
        QCOMPARE(triggerEntry4(), "SAVE-VTHD->EE");
        QVERIFY(forms().para1.DROPhardware->isEnabled());

        QCOMPARE(forms().calib.CheckStep1->text(), "DISTANCE-1");
        QCOMPARE(forms().calib.CheckStep2->text(), "DISTANCE-2");
        QVERIFY(forms().calib.CheckStep1->isChecked()); // the labels leave the steps' state alone
        const Ui::CalibPanel& calib = forms().calib;
        for (QWidget* w : std::initializer_list<QWidget*>{calib.CheckStep1, calib.CheckStep2,
                                                          calib.REFVALUE1, calib.REFVALUE2})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // isHidden() tells whether the widget itself was hidden, so the check holds even if the
        // panel is not on screen, where isVisible() would be false.
        for (QWidget* w :
             std::initializer_list<QWidget*>{calib.REFVALUE1, calib.REFVALUE2, calib.SLOPELEFT,
                                             calib.SLOPERIGHT, calib.DISTMODE})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(forms().calib.DIAMMODE1->isHidden());
        QVERIFY(forms().calib.DIAMMODE2->isHidden());

        QCOMPARE(sensor().geometry.softversion, uint16_t(313));
        QCOMPARE(sensor().geometry.HWTYPE, uint16_t(1));
        QCOMPARE(sensor().geometry.pixB, uint16_t(1));
        QCOMPARE(sensor().geometry.pixE, uint16_t(4096));
        QCOMPARE(sensor().geometry.ADCMAX, uint16_t(1024));
        // 4096 pixels over 256 points give a step of 16, and the table starts at 0, so the last
        // entry is 4080.
        QCOMPARE(sensor().geometry.xArray[255], 255.0 * 16);
        QCOMPARE(forms().main.GRAPHVideo->axisRange(VAL_XAXIS), (AxisRange{1, 4096}));
        QCOMPARE(forms().main.GRAPHData->axisRange(VAL_XAXIS), (AxisRange{1, 256}));
    }

    // A known type with an unknown hardware code: only the type rules apply.
    void unknownHardwareCode() {
        // Type 3 exists but code 121 does not, so nothing that comes from a table row may change:
        // information text, HWTYPE and pixE keep the values planted below.
        connectSensor(3, 121, 310, 512);
        setValue(forms().calib.SENSORINFO, QStringLiteral("previous sensor"));
        // Planted with 2 decimals because the type rules must set 3.
        forms().main.MMVALUE->setDecimals(2);
        forms().main.TOLLOW->setDecimals(2);
        sensor().geometry.HWTYPE = 3;
        sensor().geometry.pixE = 500;
        QCOMPARE(sensor().GetHARDWAREInfo(), 1);
        QCOMPARE(forms().calib.SENSORINFO->toPlainText(), "previous sensor");
        QCOMPARE(sensor().geometry.HWTYPE, uint16_t(3));
        QCOMPARE(sensor().geometry.pixE, uint16_t(500));
        QCOMPARE(forms().main.MMVALUE->decimals(), 3);
        QCOMPARE(forms().main.TOLLOW->decimals(), 3);
        // The reported 512 becomes 256 under the rule for type 3, which shows that the type rules
        // run without a table row.
        QCOMPARE(sensor().geometry.ADCMAX, uint16_t(256));
        QCOMPARE(sensor().geometry.ccdtype, uint16_t(3));
    }

    void unknownType() {
        connectSensor(7, 80, 310, 256);
        // Enabled first, so that the dimming asked for by the fallback row shows. HWTYPE 3 is
        // planted for the same reason and must return to 1.
        forms().para1.DROPhardware->setEnabled(true);
        sensor().geometry.HWTYPE = 3;
        QCOMPARE(sensor().GetHARDWAREInfo(), 1);
        const QStringList lines = forms().calib.SENSORINFO->toPlainText().split('\n');
        QCOMPARE(lines, QStringList({"No information avialable!", QString(25, ' '),
                                     QString(25, ' '), QString(25, ' ')}));
        QVERIFY(!forms().para1.DROPhardware->isEnabled());
        QCOMPARE(sensor().geometry.ADCMAX, uint16_t(1024));
        QCOMPARE(sensor().geometry.HWTYPE, uint16_t(1));
        QCOMPARE(sensor().geometry.pixE, uint16_t(4096));
        QCOMPARE(forms().main.MMVALUE->decimals(), 3);
        QCOMPARE(forms().main.TOLHIGH->decimals(), 2);
    }

    // An unknown pixel count is drawn on a line of 1024 pixels, while the
    // video graph's axis keeps the reported count.
    void unknownPixelCount() {
        connectSensor(1, 80, 310);
        // Changed after the port is open but before the request, so that the reply carries 2000, a
        // count positionStep() does not know.
        fx.sim->model().hardware.ccdvirtpixel = 2000;
        QCOMPARE(sensor().GetHARDWAREInfo(), 1);
        QCOMPARE(sensor().geometry.ccdvirtpixel, uint16_t(1024));
        QCOMPARE(sensor().geometry.pixE, uint16_t(1024));
        QCOMPARE(sensor().geometry.xArray[1], 4.0);
        // 1024 / 256 gives a step of 4, so the last of the 256 positions is 255 * 4 = 1020.
        QCOMPARE(sensor().geometry.xArray[255], 1020.0);
        QCOMPARE(forms().main.GRAPHVideo->axisRange(VAL_XAXIS), (AxisRange{1, 2000}));
    }

    void silentSensor() {
        connectSensor(1, 80, 313);
        // Silenced only after the port is open, so that just the identification goes unanswered.
        fx.sim->setSilent(true);
        setValue(forms().calib.SENSORINFO, QStringLiteral("previous sensor"));
        QCOMPARE(sensor().GetHARDWAREInfo(), 0);
        QCOMPARE(sensor().status, "Timeout-RS-232...");
        // A timeout is final: the request is not repeated.
        QCOMPARE(fx.sim->requests().size(), 1);
        QCOMPARE(sensor().geometry.ccdtype, uint16_t(0));
        QCOMPARE(sensor().geometry.softversion, uint16_t(0));
        QCOMPARE(sensor().geometry.ccdvirtpixel, uint16_t(4096));
        QCOMPARE(sensor().geometry.HWTYPE, uint16_t(0));
        QCOMPARE(forms().calib.SENSORINFO->toPlainText(), "previous sensor");
    }

    // Another frame instead of the reply (a wrong echo, a stale measurement
    // frame) stores nothing of it: the geometry of the last identified sensor
    // stays, so the next panel refresh clamps nothing to a bogus pixel count.
    void otherReply_data() {
        // The second word of the frame. A proper reply echoes command 10 there, so each of these
        // values must be refused.
        QTest::addColumn<int>("typeWord");
        QTest::newRow("echo 11") << 11;
        QTest::newRow("echo 0") << 0;
        QTest::newRow("measurement frame") << 8;
    }
    void otherReply() {
        QFETCH(int, typeWord);
        connectSensor(1, 80, 310);
        // Keeps the simulator from sending its own valid reply, leaving the hand-built frame as
        // the only answer.
        fx.sim->setSilent(true);
        SensorSim* sim = fx.sim.get();
        // The lambda holds a plain pointer to the simulator, which is also the sender, so the
        // connection ends when the simulator is destroyed.
        connect(sim, &SensorSim::requestReceived, sim,
                [sim, typeWord] { sim->sendRaw(hardwareReply(uint16_t(typeWord), 4)); });
        setValue(forms().calib.SENSORINFO, QStringLiteral("previous sensor"));
        sensor().geometry.pixE = 500;
        const uint16_t pixels = sensor().geometry.ccdvirtpixel;
        QCOMPARE(sensor().GetHARDWAREInfo(), 0);
        // The frame claims type 4, so a 0 here proves that not even its first field was stored.
        QCOMPARE(sensor().geometry.ccdtype, uint16_t(0));
        QCOMPARE(sensor().geometry.ccdvirtpixel, pixels);
        QCOMPARE(forms().calib.SENSORINFO->toPlainText(), "previous sensor");
        QCOMPARE(sensor().geometry.pixE, uint16_t(500));
        QCOMPARE(sensor().geometry.HWTYPE, uint16_t(0));
        QCOMPARE(sensor().geometry.xArray[1], 4.0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included here, after the class.
QTEST_MAIN(TstSensortype)
#include "tst_sensortype.moc"
