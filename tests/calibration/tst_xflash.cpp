// SPDX-License-Identifier: GPL-3.0-or-later
// The linearisation table into the simulated sensor's X-FLASH: both table
// sizes word for word, one request at a time; answers that do not
// acknowledge a block; files refused and the dialog cancelled; a silent
// sensor while the window is closed.
#include "calfixture.h"

#include "app/shell.h"
#include "calibration/calstate.h"
#include "core/lintable.h"
#include "fileutil.h"
#include "platform/appdir.h"
#include "platform/graph.h"
#include "views/sensor.h"

#include <sys/stat.h>

using namespace calfx;

namespace {
constexpr uint16_t kUntouched = 0x1234; // the table beyond the sensor's size
constexpr int kBadBlock = 10;           // the write request the faults hit

// A table with every kind of correction: negative, zero, positive, extremes.
std::vector<int> tableValues(int size) {
    std::vector<int> values(size_t(size), 0);
    for (int i = 0; i < size; ++i)
        values[size_t(i)] = (i * 977) % 65536 - 32768;
    values[1] = 0;
    values[2] = 32767;
    return values;
}

QByteArray fileText(const std::vector<int>& values) {
    QByteArray text;
    for (int v : values)
        text += QByteArray::number(v) + '\n';
    return text;
}

uint16_t flashWord(int value) {
    return uint16_t((value + 32767) & 0xFFFF);
}

GraphCtrl* barGraph() {
    return forms().main.BARGRAPH;
}

void clickWrite() {
    CallCtrlCallback(forms().calib.TBOXcalibaction, EVENT_RIGHT_DOUBLE_CLICK);
    forms().calib.WriteXFLASH->click();
}

QList<QByteArray> writeRequests(const QList<QByteArray>& requests) {
    QList<QByteArray> writes;
    for (const QByteArray& r : requests)
        if (requestWord(r, 2) == CmdWriteXFlash) writes << r;
    return writes;
}
} // namespace

class TstXFlash : public QObject {
    Q_OBJECT
    CalFixture fx;
    FileAnswer dialog;

    QString writeTableFile(const QByteArray& text) {
        const QString path = fx.dir.filePath("XF-LINEAR.DAT");
        writeAll(path, text);
        return path;
    }

  private slots:
    void init() {
        fx.startCalibration();
        programPaths().proj_dir = fx.dir.path();
        sensor().geometry.hwtype = 80;
        sensor().geometry.ccdvirtpixel = sensor().geometry.ccdsubpixel = 4096;
        calibration().linearisation.table.fill(kUntouched);
        dialog = FileAnswer{};
        setPopupSeam(&dialog);
        forms().calib.SLOPE->setEnabled(true); // as the service value leaves it
    }
    void cleanup() { fx.stopCalibration(); }

    // The clear request, then every block once, each only after the answer
    // to the one before; the flash holds (v + 32767) mod 2^16 word for word;
    // the 1024-word table writes pages 2 to 5 and ends with the completion.
    void tableLandsInFlash_data() {
        QTest::addColumn<int>("hwtype");
        QTest::addColumn<int>("size");
        QTest::newRow("2048 words") << 80 << 2048;
        QTest::newRow("1024 words, hardware type 400") << 400 << 1024;
    }
    void tableLandsInFlash() {
        QFETCH(int, hwtype);
        QFETCH(int, size);
        sensor().geometry.hwtype = uint16_t(hwtype);
        const std::vector<int> values = tableValues(size);
        dialog.path = writeTableFile(fileText(values));
        SensorSim* sim = fx.sim.get();
        auto overlapping = std::make_shared<int>(0);
        auto taken = std::make_shared<int>(sim->repliesSent());
        fx.beforeAnswer([sim, overlapping, taken](const QByteArray&) {
            if (sim->repliesSent() != (*taken)++) ++*overlapping;
        });
        clickWrite();

        QCOMPARE(dialog.asked, (QStringList{fx.dir.path(), "XF-LINEAR.DAT", "*.dat",
                                            "ORVAN-PX-Series-Linearisation-File"}));
        QCOMPARE(calibration().linearisation.fileName, dialog.path);
        const QList<QByteArray> requests = sim->requests();
        QCOMPARE(requests.size(), 1 + size / 8);
        QCOMPARE(requests[0],
                 QByteArray::fromHex("00550065 0000") + QByteArray::fromHex("00AA").repeated(15));
        for (int i = 0; i < size / 8; ++i) {
            const QByteArray& r = requests[1 + i];
            QCOMPARE(requestWord(r, 2), uint16_t(CmdWriteXFlash));
            QCOMPARE(requestWord(r, 4), uint16_t(8 * (i % 32)));
            QCOMPARE(requestWord(r, 6), uint16_t(2 + i / 32));
            QCOMPARE(r.mid(24), QByteArray::fromHex("00AA").repeated(6));
        }
        QCOMPARE(*overlapping, 0);
        const auto& flash = sim->model().xflash;
        for (int i = 0; i < size; ++i)
            QCOMPARE(flash[size_t(2 + i / 256)][size_t(i % 256)], flashWord(values[size_t(i)]));
        for (size_t page = size_t(2 + size / 256); page < flash.size(); ++page)
            QCOMPARE(flash[page][0], uint16_t(0xFFFF)); // cleared, never written
        for (int i = size; i < 2048; ++i)
            QCOMPARE(calibration().linearisation.table[size_t(i)], kUntouched);

        QCOMPARE(statusLine(), QString("X-FLASH Data successfully written!"));
        QCOMPARE(forms().main.MAXVALUE->value(), size - 8);
        QCOMPARE(barGraph()->plotCount(), 1);
        const GraphPlot* bar = barGraph()->plot(barGraph()->plotHandles()[0]);
        QCOMPARE(bar->fill, QColor(0xA0A0A0));
        QCOMPARE(bar->rect.right(), 4096.0);
        QVERIFY(forms().calib.WriteXFLASH->isHidden());
        QVERIFY(!forms().calib.SLOPE->isEnabled());
    }

    // Blocks not acknowledged (no answer, an answer for another block,
    // garbage), `bad` of them in a row from block 10 on: fewer than three go
    // by, and the transfer goes on with every further block; the third in a
    // row ends it. Either way it ends saying how many requests went
    // unacknowledged, and a block not acknowledged never shows the OK text.
    // Noise before an answer costs nothing: the answer is found at its sync
    // word. A hang-up ends the transfer at once.
    void unacknowledgedBlock_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("bad");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("unacknowledged");
        QTest::newRow("no answer") << "silent" << 1 << 256 << 1;
        QTest::newRow("answer names another offset") << "offset" << 1 << 256 << 1;
        QTest::newRow("answer names another page") << "page" << 1 << 256 << 1;
        QTest::newRow("garbage answer") << "garbage" << 1 << 256 << 1;
        QTest::newRow("noise before the answer") << "noise" << 1 << 256 << 0;
        QTest::newRow("no answer twice in a row") << "silent" << 2 << 256 << 2;
        QTest::newRow("no answer three times in a row")
            << "silent" << 3 << kBadBlock + 3 << 257 - 1 - kBadBlock;
        QTest::newRow("another block three times in a row")
            << "page" << 3 << kBadBlock + 3 << 257 - 1 - kBadBlock;
        QTest::newRow("hang-up") << "hang-up" << 1 << kBadBlock + 1 << 257 - 1 - kBadBlock;
    }
    void unacknowledgedBlock() {
        QFETCH(QString, fault);
        QFETCH(int, bad);
        QFETCH(int, writes);
        QFETCH(int, unacknowledged);
        dialog.path = writeTableFile(fileText(tableValues(2048)));
        SensorSim* sim = fx.sim.get();
        auto written = std::make_shared<int>(0);
        auto statusAfterBadBlock = std::make_shared<QString>();
        fx.beforeAnswer([=](const QByteArray& r) {
            if (requestWord(r, 2) != CmdWriteXFlash) return;
            const int block = (*written)++;
            // The status the progress shows at its next refresh.
            if (block == kBadBlock + 1) *statusAfterBadBlock = sensor().status;
            const bool faulty = block >= kBadBlock && block < kBadBlock + bad;
            const uint16_t offset = requestWord(r, 4), page = requestWord(r, 6);
            sim->setSilent(faulty && fault != "garbage" && fault != "noise");
            sim->setGarbageReplies(faulty && fault == "garbage");
            if (!faulty) return;
            if (fault == "offset") sim->sendRaw(qmsim::answerFrame(102, offset, {8, page}));
            if (fault == "page") sim->sendRaw(qmsim::answerFrame(102, offset, {offset, 7}));
            if (fault == "noise") sim->sendRaw(QByteArray::fromHex("123456789A"));
            if (fault == "hang-up") QTimer::singleShot(0, sim, &SensorSim::hangUp);
        });
        clickWrite();
        QCOMPARE(writeRequests(sim->requests()).size(), writes);
        if (fault != "noise" && fault != "hang-up")
            QCOMPARE(*statusAfterBadBlock, QString("Timeout-RS-232..."));
        if (unacknowledged == 0) {
            QCOMPARE(statusLine(), QString("X-FLASH Data successfully written!"));
            return;
        }
        QCOMPARE(statusLine(),
                 QString("X-FLASH write incomplete: %1 of 257 requests not acknowledged!")
                     .arg(unacknowledged));
        for (int handle : barGraph()->plotHandles())
            QVERIFY(barGraph()->plot(handle)->fill != QColor(0xA0A0A0));
    }

    // A sensor that answers nothing: the clear request and the first three
    // blocks, in their order, and the transfer ends unacknowledged.
    void silentSensorEndsAfterThreeBlocks() {
        dialog.path = writeTableFile(fileText(tableValues(2048)));
        fx.sim->setSilent(true);
        clickWrite();
        QCOMPARE(commands(fx.sim->requests()), (QStringList{"101/0", "102/0", "102/8", "102/16"}));
        QCOMPARE(statusLine(), QString("X-FLASH write incomplete: 257 of 257 requests not "
                                       "acknowledged!"));
        QCOMPARE(barGraph()->plot(barGraph()->plotHandles().back())->rect.right(), 16.0);
        QVERIFY(forms().calib.WriteXFLASH->isHidden());
    }

    // A cancelled dialog or a file that is not a table of this sensor's size
    // sends nothing and leaves the table alone; the button goes all the same.
    void nothingSentWithoutATable_data() {
        QTest::addColumn<QByteArray>("text"); // empty: no file chosen
        QTest::addColumn<QString>("status");
        const QByteArray table = fileText(tableValues(2048));
        QTest::newRow("cancelled") << QByteArray() << "before";
        QTest::newRow("one value short") << table.left(table.lastIndexOf('\n', -2) + 1)
                                         << "Linearisation file refused: fewer than 2048 values!";
        QTest::newRow("one value too many") << table + "5\n"
                                            << "Linearisation file refused: more than 2048 values!";
        QTest::newRow("out of the 16-bit range")
            << "1\n2\n40000\n" + table
            << "Linearisation file refused: line 3 is out of -32768 ... 32767!";
        QTest::newRow("not a number")
            << "1\n2,5\n" + table << "Linearisation file refused: line 2 holds no whole number!";
        QTest::newRow("unreadable") << QByteArray("dir") << "Linearisation file cannot be read!";
        QTest::newRow("FIFO") << QByteArray("fifo") << "Linearisation file cannot be read!";
        QTest::newRow("too large") << table + QByteArray(kLinFileMaxBytes, '\n')
                                   << "Linearisation file refused: larger than 256 KB!";
    }
    void nothingSentWithoutATable() {
        QFETCH(QByteArray, text);
        QFETCH(QString, status);
        if (text == "dir") {
            dialog.path = fx.dir.path(); // a folder: it cannot be read as a file
        } else if (text == "fifo") {
            // Opening it to read would wait for a writer that never comes.
            dialog.path = fx.dir.filePath("fifo.dat");
            QCOMPARE(::mkfifo(QFile::encodeName(dialog.path).constData(), 0600), 0);
        } else if (!text.isEmpty()) {
            dialog.path = writeTableFile(text);
        }
        sensor().showStatus(QStringLiteral("before"));
        clickWrite();
        QVERIFY(fx.sim->requests().isEmpty());
        QCOMPARE(statusLine(), status);
        QCOMPARE(calibration().linearisation.table[0], kUntouched);
        QVERIFY(forms().calib.WriteXFLASH->isHidden());
        QVERIFY(!forms().calib.SLOPE->isEnabled());
    }

    // A silent sensor: the window keeps processing events through the
    // time-outs, and closing it ends the transfer at once, settings written.
    void closingDuringASilentTransfer() {
        dialog.path = writeTableFile(fileText(tableValues(2048)));
        programPaths().appini_pathname = fx.dir.filePath("VA-Zaror.ini");
        fx.sim->setSilent(true);
        auto ticks = std::make_shared<int>(0);
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [ticks] { ++*ticks; });
        ticker.start(100);
        auto requestsAtClose = std::make_shared<int>(-1);
        auto ticksAtClose = std::make_shared<int>(0);
        SensorSim* sim = fx.sim.get();
        fx.onRequest([=](const QByteArray& r) {
            if (requestWord(r, 2) != CmdWriteXFlash || requestWord(r, 4) != 8) return;
            *ticksAtClose = *ticks;
            *requestsAtClose = int(sim->requests().size());
            CC_PANEL(forms().mainPanel, EVENT_CLOSE);
        });
        clickWrite();
        shell().closing = false;
        QVERIFY(*ticksAtClose > 5); // the clear's and the first block's time-outs
        QCOMPARE(int(sim->requests().size()), *requestsAtClose);
        // The progress bar stops at the block that was waiting.
        const GraphPlot* bar = barGraph()->plot(barGraph()->plotHandles().back());
        QCOMPARE(bar->rect.right(), 8.0);
        QVERIFY(sensor().portClosed());
        QVERIFY(QFile::exists(programPaths().appini_pathname));
    }
};

QTEST_MAIN(TstXFlash)
#include "tst_xflash.moc"
