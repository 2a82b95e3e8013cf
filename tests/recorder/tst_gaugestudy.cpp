// SPDX-License-Identifier: GPL-3.0-or-later
// The type-1 gauge study against the simulated sensor: the measurements are
// the frames the sensor sent, the figures are the study of those values, the
// run chart draws them, a busy line starts nothing, and the PDF report
// carries the figures, the operator's note, the date, the sensor's identity,
// firmware and calibration (read back with pdftotext).
#include "core/recordfile.h"
#include "fileutil.h"
#include "link/session.h"
#include "link/simfixture.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/graph.h"
#include "recorder/gaugestudyview.h"
#include "recorder/recorder.h"
#include "recorder/recpanelhelpers.h"
#include "ui/forms.h"
#include "views/sensor.h"

#include <QAccessible>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>

namespace {
QString figure(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QString("\u2014");
}

// The PDF's text as pdftotext reads it.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TstGaugeStudy : public QObject {
    Q_OBJECT
    SimFixture fx;
    Popups popups;
    QList<double> sent; // micrometres of every recorder frame the sensor sent

    GaugeStudyView& study() { return openGaugeStudy(); }
    // Enters the study's inputs and measures until the recording ends.
    void measure(double reference, double tolerance, int count) {
        study().findChildren<QDoubleSpinBox*>()[0]->setValue(reference);
        study().findChildren<QDoubleSpinBox*>()[1]->setValue(tolerance);
        study().findChild<QSpinBox*>()->setValue(count);
        QVERIFY(study().startMeasurements());
        QVERIFY(sleepUntil([this] { return !study().measuring(); }, Timer() + 60));
    }

  private slots:
    void init() {
        fx.start();
        SimFixture::openIdentified();
        renewRecorder();
        popups = Popups{};
        setPopupSeam(&popups);
        programPaths().proj_dir = fx.dir.path();
        setValue(forms().recorder.NUMinctime, 0.0);
        fx.sim->model().ram[1][Rs232Mode] = RecPolled;
        sent.clear();
        connect(fx.sim.get(), &SensorSim::replySent, this, [this](const QByteArray& bytes) {
            if (bytes.size() != kFrameSize || requestWord(bytes, 2) != 18) return;
            std::array<uint16_t, 16> words{};
            for (int i = 0; i < 16; ++i)
                words[size_t(i)] = requestWord(bytes, 4 + 2 * i);
            sent << double(int32_t(recorderSample(words).umValue));
        });
    }
    void cleanup() {
        delete recorder().gaugeStudy.data();
        setPopupSeam(nullptr);
        fx.stop();
    }

    // N measurements by the recorder; the figures are the study of them.
    void figuresOfTheMeasurements() {
        measure(1000.0, 400.0, 20);
        QCOMPARE(study().measurements().size(), size_t(20));
        QCOMPARE(QList<double>(study().measurements().begin(), study().measurements().end()), sent);
        RecStats stats;
        for (double v : sent)
            stats.add(v);
        const GaugeStudy expected = gaugeStudy(stats, 1000.0, 400.0);
        const QString shown = study().resultText();
        QVERIFY2(shown.contains("Bias: " + figure(expected.bias, 3)), qPrintable(shown));
        QVERIFY2(shown.contains("Repeatability s: " + figure(expected.repeatability, 3)),
                 qPrintable(shown));
        QVERIFY2(shown.contains("= " + figure(expected.cg, 2)), qPrintable(shown));
        QVERIFY2(shown.contains("= " + figure(expected.cgk, 2)), qPrintable(shown));
        QVERIFY2(shown.contains(gaugeVerdict(expected)), qPrintable(shown));
        // A screen reader reads the figures shown.
        for (QLabel* label : study().findChildren<QLabel*>())
            if (label->text() == shown)
                QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                         shown);
        QVERIFY(study().statusText().startsWith("Done: 20 of 20"));
        const GraphCtrl* chart = study().runChart();
        const GraphPlot* run = chart->plot(chart->plotHandles().front());
        QCOMPARE(run->points.size(), size_t(20));
        QCOMPARE(run->points.back().y(), sent.back());
    }

    void refusedStart_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("told");
        QTest::newRow("another activity holds the line") << true << int(RecPolled) << "busy";
        QTest::newRow("the sensor sends by itself")
            << false << int(RecSensorEdges) << "RS-232-Mode 0";
    }
    // Nothing is asked of the sensor when the study cannot poll it.
    void refusedStart() {
        QFETCH(bool, busy);
        QFETCH(int, mode);
        QFETCH(QString, told);
        if (busy) sensor().setActivity(Activity::Recording);
        setValue(forms().recorder.DROPrs232mode, mode);
        QVERIFY(!study().startMeasurements());
        QVERIFY2(study().statusText().contains(told), qPrintable(study().statusText()));
        sensor().setActivity(Activity::Idle);
        setValue(forms().recorder.DROPrs232mode, int(RecPolled));
        QVERIFY(!study().measuring());
        QCOMPARE(sensor().activity(), Activity::Idle);
    }

    // The report, read back as text.
    void reportAsPdf() {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext is missing: scripts/deps.sh installs it");
        sensor().identity = "ORVAN-QM 4096 TEST SENSOR";
        sensor().geometry.softversion = 313;
        sensor().parameter.umSlope = 2048;
        sensor().parameter.umOffset = 32767 + 10;
        study().findChild<QPlainTextEdit*>()->setPlainText("Ring gauge 12 mm, bench 3");
        measure(1000.0, 400.0, 10);
        popups.chosen = fx.dir.filePath("study.pdf");
        study().saveReport();
        const QString text = pdfText(popups.chosen);
        const GaugeReport report = study().report();
        QStringList expected = gaugeReportLines(report);
        expected << "Type-1 gauge study"
                 << "Ring gauge 12 mm, bench 3"
                 << "Firmware: " + firmwareText(313) << "um-Slope 2048"
                 << QDate::currentDate().toString("yyyy-MM-dd");
        for (const QString& line : expected) {
            if (line.isEmpty() || line.startsWith("Date:")) continue;
            QVERIFY2(text.contains(line), qPrintable(line + "\n---\n" + text));
        }
    }

    // A report saved again replaces the old one whole: a reader that has the
    // old one open reads it to its end unchanged. Where it cannot be written,
    // that is told and nothing is left behind.
    void reportReplacedWhole() {
        measure(1000.0, 400.0, 3);
        popups.chosen = fx.dir.filePath("study.pdf");
        study().saveReport();
        QFile old(popups.chosen);
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray first = readAll(popups.chosen);
        study().findChild<QPlainTextEdit*>()->setPlainText("Second bench");
        study().saveReport();
        QCOMPARE(old.readAll(), first);
        QVERIFY(pdfText(popups.chosen).contains("Second bench"));
        QVERIFY(popups.told.isEmpty());
        popups.chosen = fx.dir.filePath("missing/study.pdf");
        study().saveReport();
        QCOMPARE(popups.told, QStringList{"Cannot write " + popups.chosen});
        QVERIFY(!QFileInfo::exists(fx.dir.filePath("missing")));
    }
};

QTEST_MAIN(TstGaugeStudy)
#include "tst_gaugestudy.moc"
