// SPDX-License-Identifier: GPL-3.0-or-later
// Teach against the simulated sensor: the teach request with the para0 words
// of the panels, the two parameter reads, the teach cursor, the teach field's
// bounds, a teach inside a measurement run, the time-out in and out of a run,
// and a late answer after a time-out.
#include "calibration/teach.h"
#include "link/simfixture.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QTimer>

#include <functional>

namespace {
void clickTeach() {
    forms().para2.ButtonTeach->click();
}

GraphCursor teachCursor() {
    return forms().main.BARGRAPH->cursor(1);
}
} // namespace

class TstTeach : public QObject {
    Q_OBJECT
    SimFixture fx;

  private slots:
    void init() {
        fx.start();
        SimFixture::openIdentified();
        fx.sim->clearRequests();
        setValue(forms().para2.DROPvthdmode, 0); // no threshold read-back after the reads
    }
    void cleanup() { fx.stop(); }

    // The request carries para0 as the panels show it; the sensor's new teach
    // value comes back with the two reads and places the cursor.
    void teachSendsThePanelsAndReadsBothSets() {
        setValue(forms().para2.NEDITTeach, 1000);
        setValue(forms().para2.SLIDEpower, 321);
        // The success text is shown at once, while the answer is still due.
        fx.sim->setReplyDelay(300);
        QString whileWaiting;
        connect(fx.sim.get(), &SensorSim::requestReceived, this, [&](const QByteArray& r) {
            if (requestWord(r, 2) == CmdTeach)
                QTimer::singleShot(100, [&] { whileWaiting = forms().main.STATUSLINE->text(); });
        });
        clickTeach();
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(sequence(requests), (QStringList{"6/0", "2/0", "2/1"}));
        QCOMPARE(requestWord(requests[0], 6 + 2 * Power), uint16_t(321));
        QCOMPARE(requestWord(requests[0], 6 + 2 * TeachValue), uint16_t(1000));
        QCOMPARE(whileWaiting, QString("New setpoint value teached!"));
        const uint16_t taught = fx.sim->model().ram[0][TeachValue];
        QVERIFY(taught != 1000);
        QCOMPARE(sensor().parameter.para0[TeachValue], taught);
        QCOMPARE(forms().para2.NEDITTeach->value(), int(taught));
        QCOMPARE(teachCursor().x, double(taught));
        QCOMPARE(teachCursor().y, 0.75);
    }

    // The cursor stays on the line whatever teach value the sensor reports.
    void cursorStaysOnTheLine_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<double>("cursor");
        QTest::newRow("0 goes to pixel 1") << 0 << 1.0;
        QTest::newRow("inside the line") << 1234 << 1234.0;
        QTest::newRow("past the line goes to its end") << 5000 << 4096.0;
    }
    void cursorStaysOnTheLine() {
        QFETCH(int, reported);
        QFETCH(double, cursor);
        // The sensor's RAM holds the reported value when para0 is read back.
        SensorSim* sim = fx.sim.get();
        connect(sim, &SensorSim::requestReceived, this, [sim, reported](const QByteArray& r) {
            if (requestWord(r, 2) == CmdReadRam && requestWord(r, 4) == 0)
                sim->model().ram[0][TeachValue] = uint16_t(reported);
        });
        clickTeach();
        QCOMPARE(teachCursor().x, cursor);
    }

    // A typed teach value is kept on the line; nothing is sent.
    void teachFieldBounds_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("inside") << 100 << 100;
        QTest::newRow("last pixel") << 4096 << 4096;
        QTest::newRow("past the line") << 4097 << 4095;
    }
    void teachFieldBounds() {
        QFETCH(int, typed);
        QFETCH(int, shown);
        setValue(forms().para2.NEDITTeach, typed);
        CallCtrlCallback(forms().para2.NEDITTeach, EVENT_COMMIT);
        QCOMPARE(forms().para2.NEDITTeach->value(), shown);
        QVERIFY(fx.sim->requests().isEmpty());
    }

    // Outside a run a teach that gets no answer reads nothing, says so and
    // places the cursor at the panel's teach value.
    void teachTimesOut() {
        fx.sim->setSilent(true);
        setValue(forms().para2.NEDITTeach, 777);
        clickTeach();
        QCOMPARE(sequence(fx.sim->requests()), QStringList{"6/0"});
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout RS232-Line!"));
        QCOMPARE(sensor().line.stop_flag, int(STOP_STOPPED));
        QCOMPARE(teachCursor().x, 777.0);
    }

    // After a time-out the next request first lets the line settle; the
    // teach's own time-out still counts from its request, so an answer 1.3 s
    // after it is taken and the sets are read.
    void lateAnswerAfterATimeOutIsTaken() {
        sensor().timeouts.reply = LinkTimeouts{}.reply; // the delays below are set against it
        SensorSim* sim = fx.sim.get();
        sim->setSilent(true);
        clickTeach();
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout RS232-Line!"));
        sim->setSilent(false);
        connect(sim, &SensorSim::requestReceived, this, [sim](const QByteArray& r) {
            sim->setReplyDelay(requestWord(r, 2) == CmdTeach ? 1300 : 0);
        });
        clickTeach();
        QCOMPARE(sequence(sim->requests()), (QStringList{"6/0", "6/0", "2/0", "2/1"}));
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Parameter-frame received! - Line Ok!"));
    }

    // Inside a run: after the teach and its two reads the run goes on; a
    // teach that gets no answer ends the run.
    void teachDuringARun_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered: the run resumes") << true;
        QTest::newRow("time-out: the run ends") << false;
    }
    void teachDuringARun() {
        QFETCH(bool, answered);
        SensorSim* sim = fx.sim.get();
        const int measurements = fx.runWithCommandAt(
            2,
            [&] {
                sim->setSilent(!answered);
                clickTeach();
            },
            5);
        const QStringList seq = sequence(sim->requests());
        const qsizetype teach = seq.indexOf("6/0");
        QVERIFY2(teach > 0, qPrintable(seq.join(' ')));
        if (answered) {
            QCOMPARE(seq.mid(teach + 1, 2), (QStringList{"2/0", "2/1"}));
            QVERIFY2(seq.lastIndexOf("8/0") > teach + 2, qPrintable(seq.join(' ')));
            QCOMPARE(measurements, 5);
        } else {
            QCOMPARE(seq.mid(teach + 1), QStringList());
            QVERIFY(measurements < 5);
        }
        QVERIFY(forms().main.BTNRun->isEnabled());
    }
};

QTEST_MAIN(TstTeach)
#include "tst_teach.moc"
