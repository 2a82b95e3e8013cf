// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder panel's settings: the RS-232 mode ring, the expected
// recording time, the service increment and the record file button.
#include "fileutil.h"
#include "link/simfixture.h"
#include "platform/appdir.h"
#include "platform/controls.h"
#include "recorder/recorder.h"
#include "recorder/recpanelhelpers.h"
#include "ui/forms.h"

#include <QFile>

class TstRecorderPanel : public QObject {
    Q_OBJECT
    SimFixture fx;
    Popups popups;
    QString recordPath;

  private slots:
    void init() {
        fx.start();
        popups = Popups{};
        setPopupSeam(&popups);
        recordPath = fx.dir.filePath("RECORD.DAT");
        programPaths().rec_fname = recordPath;
        programPaths().proj_dir = fx.dir.path();
    }
    void cleanup() {
        setPopupSeam(nullptr);
        fx.stop();
    }

    // The RS-232 mode ring: only mode 0 takes the increment; modes 1 and 2
    // set the trigger mode the sensor needs, modes 0 and 3 leave it.
    void modeRing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("incrementDimmed");
        QTest::addColumn<int>("triggerMode");
        QTest::newRow("0 polled") << 0 << false << 3;
        QTest::newRow("1 external trigger") << 1 << true << 1;
        QTest::newRow("2 sensor sends edges") << 2 << true << 0;
        QTest::newRow("3 sensor sends micrometres") << 3 << true << 3;
    }
    void modeRing() {
        QFETCH(int, mode);
        QFETCH(bool, incrementDimmed);
        QFETCH(int, triggerMode);
        setValue(forms().para2.DROP_TrigMode, 3);
        setValue(forms().recorder.DROPrs232mode, mode);
        CallCtrlCallback(forms().recorder.DROPrs232mode, EVENT_COMMIT);
        QCOMPARE(!forms().recorder.NUMinctime->isEnabled(), incrementDimmed);
        QCOMPARE(forms().para2.DROP_TrigMode->currentIndex(), triggerMode);
    }

    // Editing the samples or the increment shows samples x increment as days,
    // hours, minutes and seconds, unless the edited value is out of range.
    void expectedRecordingTime_data() {
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("increment");
        QTest::addColumn<bool>("editIncrement");
        QTest::addColumn<QList<int>>("shown"); // days, hours, minutes, seconds
        QTest::newRow("1000 x 0.05 s") << 1000 << 0.05 << false << QList<int>{0, 0, 0, 50};
        QTest::newRow("31999 x 3599 s") << 31999 << 3599.0 << true << QList<int>{1332, 22, 6, 41};
        QTest::newRow("32000 samples: unchanged")
            << 32000 << 1.0 << false << QList<int>{7, 7, 7, 7};
        QTest::newRow("increment 3600: unchanged")
            << 10 << 3600.0 << true << QList<int>{7, 7, 7, 7};
    }
    void expectedRecordingTime() {
        QFETCH(int, samples);
        QFETCH(double, increment);
        QFETCH(bool, editIncrement);
        QFETCH(QList<int>, shown);
        showRecTime(7 * 86400 + 7 * 3600 + 7 * 60 + 7);
        setValue(forms().recorder.NUMsample, samples);
        setValue(forms().recorder.NUMinctime, increment);
        QWidget* edited = editIncrement ? static_cast<QWidget*>(forms().recorder.NUMinctime)
                                        : forms().recorder.NUMsample;
        CallCtrlCallback(edited, EVENT_COMMIT);
        QCOMPARE((QList<int>{forms().recorder.RECDAYS->value(), forms().recorder.RECHOURS->value(),
                             forms().recorder.RECMINUTES->value(),
                             forms().recorder.RECSECONDS->value()}),
                 shown);
    }

    // The service increment 8527 shows and enables the X-FLASH write button
    // and enables the slope field; another value afterwards does not undo it.
    void serviceIncrementOpensXFlashControls() {
        forms().calib.WriteXFLASH->setVisible(false);
        forms().calib.WriteXFLASH->setEnabled(false);
        forms().calib.SLOPE->setEnabled(false);
        for (double increment : {8527.5, 8527.0, 1.0}) {
            setValue(forms().recorder.NUMinctime, increment);
            CallCtrlCallback(forms().recorder.NUMinctime, EVENT_COMMIT);
            const bool opened = increment != 8527.5;
            QCOMPARE(!forms().calib.WriteXFLASH->isHidden(), opened);
            QCOMPARE(!forms().calib.WriteXFLASH->isEnabled(), !opened);
            QCOMPARE(!forms().calib.SLOPE->isEnabled(), !opened);
        }
    }

    // The file button: the dialog in the program's directory with the record
    // file's mask; an existing file is deleted only when the operator agrees,
    // otherwise the record file stays the one chosen before.
    void recordFileButton_data() {
        QTest::addColumn<QString>("chosen"); // name in the test folder; empty: cancelled
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("recordFile"); // name in the test folder afterwards
        QTest::newRow("new file") << "new.dat" << false << true << "new.dat";
        QTest::newRow("name without extension") << "run7" << false << true << "run7.dat";
        QTest::newRow("existing, overwrite") << "old.dat" << true << true << "old.dat";
        QTest::newRow("existing, keep") << "old.dat" << true << false << "RECORD.DAT";
        QTest::newRow("cancelled") << "" << false << true << "RECORD.DAT";
    }
    void recordFileButton() {
        QFETCH(QString, chosen);
        QFETCH(bool, exists);
        QFETCH(bool, overwrite);
        QFETCH(QString, recordFile);
        setValue(forms().recorder.RECFILE, recordPath);
        popups.chosen = chosen.isEmpty() ? QString() : fx.dir.filePath(chosen);
        popups.answer = overwrite;
        if (exists) writeAll(popups.chosen, "earlier");
        forms().recorder.PICBTNrecfile->click();
        QCOMPARE(popups.asked.value(0),
                 fx.dir.path() + "|RECORD.DAT|*.dat|ORVAN-Series Recorder-File:");
        if (exists)
            QCOMPARE(popups.asked.value(1),
                     QString("ATTENTION!|Output-File already exist! - Overwrite ?"));
        QCOMPARE(programPaths().rec_fname, fx.dir.filePath(recordFile));
        QCOMPARE(forms().recorder.RECFILE->toPlainText(), fx.dir.filePath(recordFile));
        if (exists) QCOMPARE(QFile::exists(popups.chosen), !overwrite);
    }
};

QTEST_MAIN(TstRecorderPanel)
#include "tst_recorderpanel.moc"
