// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO modes against the simulated sensor: the request stream, what
// a known frame leaves in the live values and on the panels, and how a run
// ends (Stop, silent line, hang-up, garbage, a block that never comes).
#include "core/viewmodel.h"
#include "link/simfixture.h"
#include "params/panelstate.h"
#include "params/targets.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/graph.h"
#include "platform/popups.h"
#include "platform/stripchart.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAbstractButton>
#include <QFile>
#include <QTimer>

#include <functional>

namespace {
using Words = std::array<uint16_t, 16>;

// A measurement frame as the sensor sends it (type 8), words after the type.
Words frameWords(uint16_t ledge, uint16_t redge, uint16_t mvalue, uint32_t um, uint16_t teach) {
    return {ledge, redge, mvalue, uint16_t(um), uint16_t(um >> 16), teach, 0, 2, 0, 0, 11, 900, 100,
            0,     0,     22};
}
} // namespace

class TstMeasure : public QObject {
    Q_OBJECT
    SimFixture fx;
    QMetaObject::Connection watcher;

    // Calls act(request) for every request the sensor takes, in its own event;
    // replaces the previous watcher.
    void onRequest(std::function<void(const QByteArray&)> act) {
        disconnect(watcher);
        watcher =
            connect(fx.sim.get(), &SensorSim::requestReceived, this,
                    [act](const QByteArray& r) { QTimer::singleShot(0, [act, r] { act(r); }); });
    }
    // Stops the transfer once the sensor has taken n measurement requests.
    void stopAfterMeasurements(int n) {
        auto count = std::make_shared<int>(0);
        onRequest([count, n](const QByteArray& r) {
            if (requestWord(r, 2) == 8 && ++*count >= n) sensor().requestStop();
        });
    }

  private slots:
    void init() {
        fx.start();
        SimFixture::openIdentified();
        fx.sim->clearRequests();
    }
    void cleanup() {
        disconnect(watcher);
        fx.stop();
    }

    // Word 3 and 4 form the micrometre value, word 5 replaces the teach value;
    // a recorder frame of type 19 decodes like one of type 18.
    void decodesFrames() {
        sensor().pp = {1, 2, 3, 0, 1, 456, 7, 2, 10, 20, 30, 40, 50, 60, 70, 80};
        sensor().parameter.para0[TeachValue] = 999;
        sensor().CopyPPtoRAW36();
        QCOMPARE(sensor().live.umValue, 65536u);
        QCOMPARE(sensor().parameter.para0[TeachValue], uint16_t(456));
        QCOMPARE(sensor().live.Ledge, uint16_t(1));
        QCOMPARE(sensor().live.mvend, uint16_t(20));
        QCOMPARE(sensor().live.slopeR, uint16_t(80));

        for (uint16_t type : {18, 19}) {
            QByteArray frame(kFrameSize, '\0');
            frame[1] = 0x55;
            frame[3] = char(type);
            const uint16_t words[] = {520, 300, 700, 0x5678, 0x0001, 2, 9};
            for (int i = 0; i < 7; ++i) {
                frame[4 + 2 * i] = char(words[i] >> 8);
                frame[5 + 2 * i] = char(words[i] & 0xFF);
            }
            std::copy(frame.begin(), frame.end(), sensor().line.readBuffer.begin());
            QCOMPARE(sensor().GetRxBuf36(), int(RX_RECORDER));
            sensor().live = LiveValues{};
            sensor().CopyPPtoRAW18();
            QCOMPARE(sensor().live.Mvalue, uint16_t(520));
            QCOMPARE(sensor().live.Ledge, uint16_t(300));
            QCOMPARE(sensor().live.Redge, uint16_t(700));
            QCOMPARE(sensor().live.umValue, 0x15678u);
            QCOMPARE(sensor().live.edcnt, uint16_t(2));
        }
    }

    // A click on Run sends the dummy frame (zero words) first; the first
    // request carries pp as it was, every later one the para0 words. Stop
    // ends the run and brings the panel back to idle with RAM selected.
    void runRequestsOneFrameAfterTheOther() {
        for (int i = 0; i < 16; ++i)
            sensor().pp[i] = uint16_t(100 + i);
        sensor().parameter.para0 = {400, 0, 1, 2, 10, 4000, 512, 100, 100, 1, 0, 0, 0, 0, 0};
        forms().main.RBTEeprom->click();
        stopAfterMeasurements(3);
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        std::array<uint16_t, 15> first{};
        for (int i = 0; i < 15; ++i)
            first[i] = uint16_t(100 + i);
        QCOMPARE(dataWords(fx.sim->requests()[0]), first);

        fx.sim->clearRequests();
        stopAfterMeasurements(3);
        forms().main.BTNRun->click();
        QVERIFY(untilIdle(sensor()));
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(sequence(requests), (QStringList{"0/0", "8/0", "8/0", "8/0"}));
        QCOMPARE(dataWords(requests[1]), (std::array<uint16_t, 15>{}));
        std::array<uint16_t, 15> para0 = sensor().parameter.para0;
        QCOMPARE(dataWords(requests[2]), para0);
        QCOMPARE(sensor().line.stop_flag, 1);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Data-Transfer Stopped!"));
        for (QPushButton* button :
             {forms().main.BTNRun, forms().main.BTNVideo, forms().main.BTNGet})
            QVERIFY(button->isEnabled());
        QCOMPARE(parameterPanels().transferTarget, int(RAM));
        QVERIFY(forms().main.RBTRam->isChecked());
        QVERIFY(!forms().main.GRAPHRaw->isHidden());
        QVERIFY(!forms().main.TOGGButtonZoom->isHidden());
        QVERIFY(forms().main.GRAPHVideo->isHidden());
    }

    // Each frame reaches the live values; its teach value the parameter block.
    // Stray bytes before each reply are noise: the run finds every frame at
    // its sync word and goes on.
    void runShowsEveryFrame_data() {
        QTest::addColumn<int>("stray");
        QTest::newRow("clean line") << 0;
        QTest::newRow("three stray bytes before each reply") << 3;
    }
    void runShowsEveryFrame() {
        QFETCH(int, stray);
        fx.sim->setStrayBytes(stray);
        // The run may show the third frame before it sees the stop.
        fx.sim->model().scriptedMeasurements = {frameWords(300, 700, 520, 2048, 512),
                                                frameWords(310, 720, 530, 70000, 515),
                                                frameWords(310, 720, 530, 70000, 515)};
        stopAfterMeasurements(3);
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Data-Transfer Stopped!"));
        QCOMPARE(sensor().live.Ledge, uint16_t(310));
        QCOMPARE(sensor().live.Mvalue, uint16_t(530));
        QCOMPARE(sensor().live.umValue, 70000u);
        QCOMPARE(sensor().live.anaMax, uint16_t(900));
        QCOMPARE(sensor().parameter.para0[TeachValue], uint16_t(515));
    }

    // Known frames through the whole path: the sensor's words, the serial
    // line, the decoder and the views, checked on the main panel.
    // Frames that come faster than the window repaints are each kept in the
    // roll graph, and the displays end on the last frame the run took.
    void runKeepsEveryFrameAndEndsOnTheLast() {
        fx.sim->model().scriptedMeasurements.clear();
        for (uint16_t m = 500; m < 505; ++m)
            fx.sim->model().scriptedMeasurements.push_back(frameWords(300, 740, m, 2048, 512));
        stopAfterMeasurements(5); // the fifth request stops the run before its reply
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));

        QCOMPARE(forms().main.PIXELVALUE->value(), 503);
        const std::vector<double> newest = forms().main.GRAPHRaw->traceValues(4);
        QCOMPARE(std::vector<double>(newest.end() - 4, newest.end()),
                 (std::vector<double>{500, 501, 502, 503}));
    }

    void runShowsKnownFramesOnThePanel_data() {
        QTest::addColumn<Words>("frame");
        QTest::addColumn<int>("hardwareMode");
        QTest::addColumn<int>("evalMode");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<AxisRange>("zoom");
        QTest::addColumn<double>("tolHigh");
        QTest::addColumn<QList<Span>>("windows");
        const QColor green(0x008000), red(0xFF0000);
        // um-Slope 2048: 100 pixels are 0.2 mm, 50 pixels 0.1 mm.
        QTest::newRow("inside the band") << frameWords(300, 740, 520, 2048, 512) << 0 << 0 << green
                                         << AxisRange{312, 712} << 0.2 << QList<Span>{{412, 612}};
        QTest::newRow("above the band") << frameWords(300, 740, 800, 2048, 512) << 0 << 0 << red
                                        << AxisRange{312, 900} << 0.2 << QList<Span>{{412, 612}};
        Words potentiometer = frameWords(300, 740, 520, 2048, 512);
        potentiometer[6] = 50; // tol, used by Hardware-Mode 3
        QTest::newRow("band from the sensor")
            << potentiometer << 3 << 0 << green << AxisRange{412, 612} << 0.1
            << QList<Span>{{462, 562}};
        Words width = frameWords(300, 700, 500, 2048, 400);
        QTest::newRow("width windows") << width << 0 << 2 << green << AxisRange{200, 600} << 0.2
                                       << QList<Span>{{250, 350}, {650, 750}};
    }
    void runShowsKnownFramesOnThePanel() {
        QFETCH(Words, frame);
        QFETCH(int, hardwareMode);
        QFETCH(int, evalMode);
        QFETCH(QColor, colour);
        QFETCH(AxisRange, zoom);
        QFETCH(double, tolHigh);
        QFETCH(QList<Span>, windows);
        sensor().parameter.para0[UpperTolerance] = 100;
        sensor().parameter.para0[LowerTolerance] = 100;
        sensor().parameter.para0[HardwareMode] = uint16_t(hardwareMode);
        sensor().parameter.para0[EvalMode] = uint16_t(evalMode);
        sensor().parameter.umSlope = 2048;
        setValue(forms().main.TOGGButtonZoom, true);
        fx.sim->model().scriptedMeasurements.assign(4, frame);
        stopAfterMeasurements(3);
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));

        QCOMPARE(forms().main.PIXELVALUE->value(), int(frame[2]));
        QCOMPARE(forms().main.LEFTEDGE->value(), int(frame[0]));
        QCOMPARE(forms().main.MMVALUE->value(), 2.048);
        QCOMPARE(forms().main.TOLHIGH->value(), tolHigh);
        for (QWidget* display :
             std::initializer_list<QWidget*>{forms().main.PIXELVALUE, forms().main.MMVALUE})
            QCOMPARE(display->palette().color(QPalette::Text), colour);
        auto* chart = forms().main.GRAPHRaw;
        QCOMPARE(chart->axisRange(VAL_LEFT_YAXIS), zoom);
        QCOMPARE(chart->traceValues(4).back(), double(frame[2])); // newest Mvalue
        auto* bar = forms().main.BARGRAPH;
        QList<Span> drawn;
        for (int handle : bar->plotHandles()) {
            const GraphPlot* plot = bar->plot(handle);
            if (plot->kind == PLOT_RECTANGLE && plot->fill == QColor(0x00FF00))
                drawn << Span{int(plot->rect.left()), int(plot->rect.right())};
        }
        QCOMPARE(drawn, windows);
    }

    // The ways a run ends without Stop: the status line tells the time-out,
    // the commands are enabled again and nothing hangs.
    void runEndsWhenTheSensorFails_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent from the start") << "silent";
        QTest::newRow("stops answering mid-run") << "silent-after";
        QTest::newRow("garbage mid-run") << "garbage";
        QTest::newRow("hangs up mid-run") << "hang-up";
    }
    void runEndsWhenTheSensorFails() {
        QFETCH(QString, fault);
        SensorSim* sim = fx.sim.get();
        if (fault == "silent") sim->setSilent(true);
        if (fault == "silent-after") sim->setSilentAfter(3);
        auto count = std::make_shared<int>(0);
        onRequest([=](const QByteArray&) {
            if (++*count != 3) return;
            if (fault == "garbage") sim->setGarbageReplies(true);
            if (fault == "hang-up") sim->hangUp();
        });
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(sensor().line.stop_flag, -1);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout RS232 Line!"));
        for (QPushButton* button :
             {forms().main.BTNRun, forms().main.BTNVideo, forms().main.BTNGet})
            QVERIFY(button->isEnabled());
    }

    // Reset between two requests: the loop goes on after the Reset, and the
    // Reset's answer is not taken for a measurement (its word 5 would have
    // replaced the teach value).
    void resetDuringRunResumesTheLoop() {
        fx.sim->model().scriptedMeasurements = {
            frameWords(300, 700, 520, 2048, 512), frameWords(300, 700, 520, 2048, 512),
            frameWords(300, 700, 520, 2048, 512), frameWords(300, 700, 520, 2048, 512),
            frameWords(300, 700, 520, 2048, 512)};
        sensor().parameter.para0[AnalogOutMode] =
            1; // the Reset button belongs to the analogue group
        forms().main.ButtonReset->setVisible(true);
        auto count = std::make_shared<int>(0);
        onRequest([count](const QByteArray& r) {
            if (requestWord(r, 2) != 8) return;
            ++*count;
            if (*count == 2) forms().main.ButtonReset->click();
            if (*count == 4) sensor().requestStop();
        });
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        const QStringList seq = sequence(fx.sim->requests());
        QVERIFY2(seq.indexOf("11/0") > 0 && seq.lastIndexOf("8/0") > seq.indexOf("11/0"),
                 qPrintable(seq.join(' ')));
        QCOMPARE(sensor().parameter.para0[TeachValue], uint16_t(512));
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Data-Transfer Stopped!"));
    }

    // SEND between two requests: both sets go to the sensor's RAM, then the
    // run asks for its next frame.
    void sendDuringRunResumesTheLoop() {
        auto count = std::make_shared<int>(0);
        onRequest([count](const QByteArray& r) {
            if (requestWord(r, 2) != 8) return;
            ++*count;
            if (*count == 2) forms().main.BTNSend->click();
            if (*count == 4) sensor().requestStop();
        });
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        const QStringList seq = sequence(fx.sim->requests());
        QVERIFY2(seq.indexOf("1/0") > 0 && seq.indexOf("1/1") > seq.indexOf("1/0") &&
                     seq.lastIndexOf("8/0") > seq.indexOf("1/1"),
                 qPrintable(seq.join(' ')));
        QCOMPARE(sensor().line.stop_flag, 1);
    }

    // GET from a file stops a run with its first (left) click, and sends no
    // dummy frame: the sensor is not involved. (The Get button is dimmed
    // during a run; its callback is called as the button would.)
    void getFromFileDuringRunStopsIt() {
        struct Cancel : PopupSeam {
            void message(const QString&, const QString&) override {}
            bool confirm(const QString&, const QString&) override { return false; }
            QString fileSelect(const QString&, const QString&, const QString&, const QString&,
                               FileSelectMode) override {
                return {};
            }
        } cancel;
        setPopupSeam(&cancel);
        auto count = std::make_shared<int>(0);
        onRequest([count](const QByteArray& r) {
            if (requestWord(r, 2) != 8) return;
            if (++*count > 10) sensor().line.stop_flag = 2; // the GET did not stop it
            if (*count != 2) return;
            forms().main.RBTFile->click();
            CallCtrlCallback(forms().main.BTNGet, EVENT_LEFT_CLICK);
            CallCtrlCallback(forms().main.BTNGet, EVENT_COMMIT);
        });
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        setPopupSeam(nullptr);
        const QStringList seq = sequence(fx.sim->requests());
        QCOMPARE(seq.count("8/0"), seq.size());
        QVERIFY(seq.size() <= 3);
        QCOMPARE(sensor().line.stop_flag, 1);
    }

    // Closing the main window during a run or a video loop ends it at once:
    // the settings are written, the port closes and nothing more is sent.
    void closingTheWindowEndsTheTransfer_data() {
        QTest::addColumn<bool>("videoMode");
        QTest::newRow("RUN") << false;
        QTest::newRow("VIDEO") << true;
    }
    void closingTheWindowEndsTheTransfer() {
        QFETCH(bool, videoMode);
        programPaths().appini_pathname = fx.dir.filePath("VA-Zaror.ini");
        auto count = std::make_shared<int>(0);
        onRequest([count](const QByteArray& r) {
            if (requestWord(r, 2) != 8) return;
            if (++*count == 2) CC_PANEL(forms().mainPanel, EVENT_CLOSE);
            if (*count > 5) sensor().line.stop_flag = 2; // the close did not end it
        });
        if (videoMode)
            sensor().PushVIDEO();
        else
            sensor().PushRUN();
        QVERIFY(sleepUntil([] { return sensor().activity() == Activity::Closing; }, Timer() + 30));
        shell().closing = false;
        QVERIFY(*count <= 3);
        QVERIFY(sensor().portClosed());
        QVERIFY(QFile::exists(programPaths().appini_pathname));
    }

    // One VIDEO cycle: a measurement request, then the four blocks of the
    // live profile (source 0), and the profile lands in adcbuf.
    void videoCycleReadsTheProfile() {
        sensor().blockSource = 0;
        sensor().video.adcbuf.fill(0);
        stopAfterMeasurements(2);
        forms().main.BTNVideo->click();
        QVERIFY(untilIdle(sensor()));
        const QList<QByteArray> requests = fx.sim->requests();
        QCOMPARE(sequence(requests), (QStringList{"8/0", "9/0", "9/64", "9/128", "9/192", "8/0",
                                                  "9/0", "9/64", "9/128", "9/192"}));
        for (int i : {1, 2, 3, 4})
            QCOMPARE(dataWords(requests[i]), (std::array<uint16_t, 15>{}));
        const auto profile = fx.sim->model().videoProfile(true);
        QCOMPARE(sensor().video.adcbuf[0], profile[0]);
        QCOMPARE(sensor().video.adcbuf[200], profile[200]);
        QCOMPARE(sensor().line.stop_flag, 1);
        QVERIFY(!forms().main.GRAPHVideo->isHidden());
        QVERIFY(!forms().main.TOGGButtonRaw->isHidden());
        QVERIFY(forms().main.GRAPHRaw->isHidden());
        QVERIFY(forms().para2.ButtonTeach->isEnabled());
    }

    // Send and Reset would put a request in the middle of a block reply:
    // VIDEO dims them, and the stop gives them back.
    void videoDimsSendAndReset() {
        forms().main.ButtonReset->setVisible(true);
        auto clicked = std::make_shared<bool>(false);
        onRequest([clicked](const QByteArray& r) {
            if (requestWord(r, 2) != 9 || *clicked) return;
            *clicked = true;
            for (QPushButton* button : {forms().main.BTNSend, forms().main.ButtonReset}) {
                QVERIFY(!button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
            }
            sensor().requestStop();
        });
        forms().main.BTNVideo->click();
        QVERIFY(untilIdle(sensor()));
        QTRY_VERIFY(*clicked);
        for (const QString& request : sequence(fx.sim->requests()))
            QVERIFY2(request.startsWith("8/") || request.startsWith("9/"), qPrintable(request));
        for (QPushButton* button : {forms().main.BTNSend, forms().main.ButtonReset})
            QVERIFY(button->isEnabled());
    }

    // After a stop SAVE V-THD follows the one rule of the panels: a large
    // sensor in its CCD calibration mode keeps it dimmed even in AUTO mode.
    void saveThresholdAfterAStop_data() {
        QTest::addColumn<int>("ccdtype");
        QTest::addColumn<int>("calibrationMode");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("large sensor, calibration mode on") << 101 << 1 << true;
        QTest::newRow("large sensor, calibration mode off") << 101 << 0 << false;
        QTest::newRow("small sensor, calibration mode on") << 1 << 1 << false;
    }
    void saveThresholdAfterAStop() {
        QFETCH(int, ccdtype);
        QFETCH(int, calibrationMode);
        QFETCH(bool, dimmed);
        sensor().geometry.ccdtype = uint16_t(ccdtype);
        setValue(forms().para2.DROPvthdmode, 1);
        setValue(forms().calib.BINSWopmode, calibrationMode);
        stopAfterMeasurements(2);
        sensor().PushRUN();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(!forms().para2.CBTNSaveThreshold->isEnabled(), dimmed);
    }

    // Block 2 never comes: block 3 is not asked for, nothing is drawn, and
    // the next cycle starts with a measurement request.
    void videoSkipsACycleWhoseBlockTimesOut() {
        SensorSim* sim = fx.sim.get();
        auto graph = forms().main.GRAPHVideo;
        graph->DeleteGraphPlot(-1);
        // The sensor decides on silence before it answers: this slot runs first.
        auto skipped = std::make_shared<bool>(false);
        connect(sim, &SensorSim::requestReceived, this, [sim, skipped](const QByteArray& r) {
            const bool block2 = requestWord(r, 2) == 9 && requestWord(r, 4) == 128;
            sim->setSilent(block2 && !*skipped);
            if (block2) *skipped = true;
        });
        auto count = std::make_shared<int>(0);
        onRequest([count, graph](const QByteArray& r) {
            if (requestWord(r, 2) != 8 || ++*count < 2) return;
            QCOMPARE(graph->plotCount(), 0); // the first cycle drew nothing
            sensor().requestStop();
        });
        sensor().PushVIDEO();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(sequence(sim->requests()).mid(0, 5),
                 (QStringList{"8/0", "9/0", "9/64", "9/128", "8/0"}));
        disconnect(sim, &SensorSim::requestReceived, this, nullptr);
    }

    // The ways VIDEO mode ends without Stop: a measurement request that gets
    // no measurement frame ends it with the time-out text.
    void videoEndsWhenTheSensorFails_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent from the start") << "silent";
        QTest::newRow("stops answering mid-cycle") << "silent-after";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("hangs up mid-cycle") << "hang-up";
    }
    void videoEndsWhenTheSensorFails() {
        QFETCH(QString, fault);
        SensorSim* sim = fx.sim.get();
        if (fault == "silent") sim->setSilent(true);
        if (fault == "silent-after") sim->setSilentAfter(7);
        if (fault == "garbage") sim->setGarbageReplies(true);
        auto count = std::make_shared<int>(0);
        onRequest([=](const QByteArray&) {
            if (++*count == 7 && fault == "hang-up") sim->hangUp();
            if (*count > 30) sensor().line.stop_flag = 2; // it did not end
        });
        sensor().PushVIDEO();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(sensor().line.stop_flag, -1);
        QCOMPARE(forms().main.STATUSLINE->text(), QString("Timeout RS232 Line!"));
        QVERIFY(forms().main.BTNVideo->isEnabled());
    }

    // Blocks longer than 64 words are not taken: the cycle draws nothing,
    // the profile stays as it was, and the loop goes on.
    void videoRefusesOverlongBlocks() {
        fx.sim->setExtraBytes(2);
        sensor().video.adcbuf.fill(7);
        auto graph = forms().main.GRAPHVideo;
        graph->DeleteGraphPlot(-1);
        stopAfterMeasurements(2);
        sensor().PushVIDEO();
        QVERIFY(untilIdle(sensor()));
        QCOMPARE(sequence(fx.sim->requests()).mid(0, 3), (QStringList{"8/0", "9/0", "8/0"}));
        QCOMPARE(sensor().video.adcbuf[0], uint16_t(7));
        QCOMPARE(graph->plotCount(), 0);
        QCOMPARE(sensor().line.stop_flag, 1);
    }
};

QTEST_MAIN(TstMeasure)
#include "tst_measure.moc"
