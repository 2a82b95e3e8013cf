// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sensor, driven through a raw terminal client of its own: the
// test opens the slave like any serial device and speaks bytes to it.
#include "sensorsim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace qmsim;

namespace {

// The console's end of the line, on plain termios.
class LineClient {
  public:
    ~LineClient() { close(); }

    // Closes an earlier descriptor first, so tests can reopen without leaking one. O_NOCTTY keeps
    // the pseudo-terminal from becoming the test's controlling terminal, and O_NONBLOCK makes read
    // return -1 once nothing is waiting, which ends the loop in readWaiting.
    bool open(const QString& path, speed_t speed = B19200) {
        close();
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd >= 0 && setSpeed(speed);
    }
    // Works on an open descriptor, so a test can change rate in mid-session. Raw mode matters
    // because the frames are binary: without it the terminal layer could echo, translate or hold
    // back bytes.
    bool setSpeed(speed_t speed) {
        termios t{};
        if (tcgetattr(fd, &t) != 0) return false;
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        return tcsetattr(fd, TCSANOW, &t) == 0;
    }
    // May be called twice, since -1 marks a closed port. Clearing the buffer keeps bytes of one
    // session out of the next.
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        buffer.clear();
    }
    // True when the whole frame went out in a single write; a partial write counts as failure and
    // is not retried.
    bool send(const QByteArray& bytes) {
        return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // Waits (running the simulator's events) until at least count bytes have
    // come or timeoutMs has passed; returns and forgets everything read.
    QByteArray receive(int count, int timeoutMs = 1000) {
        (void)QTest::qWaitFor([&] { return readWaiting() >= count; }, timeoutMs);
        // The result can be longer than count, because readWaiting takes everything there is, or
        // shorter after a timeout. Callers compare the size to tell.
        return std::exchange(buffer, {});
    }
    // Whatever arrives within quietMs.
    QByteArray drain(int quietMs) {
        // qWait keeps the event loop turning, so the simulator in this process can answer
        // meanwhile; a plain sleep would stop it.
        QTest::qWait(quietMs);
        readWaiting();
        return std::exchange(buffer, {});
    }
    // True when the other end of the line has gone.
    bool hungUp() {
        // A zero timeout only samples the state. POLLHUP and POLLERR are reported whether or not
        // they are asked for.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
    }

  private:
    qsizetype readWaiting() {
        char chunk[512];
        ssize_t n;
        while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
            buffer.append(chunk, int(n));
        return buffer.size();
    }

    int fd = -1;
    QByteArray buffer;
};

// Builds a 36-byte frame of 18 words, high byte first: sync word, command, argument, then 15 data
// words. For example 500 is 0x01F4, so as first data word it puts 01 and F4 at bytes 6 and 7.
QByteArray request(uint16_t command, uint16_t argument,
                   std::initializer_list<uint16_t> words = {}) {
    QList<uint16_t> all{0x0055, command, argument};
    all.append(QList<uint16_t>(words));
    // Fills missing data words with zeros, and would cut off any beyond the fifteenth.
    all.resize(18);
    QByteArray frame;
    for (uint16_t w : all)
        frame.append(char(w >> 8)).append(char(w & 0xFF));
    return frame;
}

// The offset counts bytes, not words. In a 36-byte reply the type word is at 2, the argument at 4
// and the data start at 6.
uint16_t word(const QByteArray& bytes, int offset) {
    return wordAt(bytes, offset);
}

// Needs a complete 36-byte frame, as the last word read lies at bytes 34 and 35.
QList<uint16_t> dataWords(const QByteArray& frame) {
    QList<uint16_t> words;
    for (int i = 0; i < 15; ++i)
        words.append(word(frame, 6 + 2 * i));
    return words;
}

// Gives a parameter set the same type as dataWords, so QCOMPARE can compare the two.
QList<uint16_t> toList(const ParamSet& set) {
    return {set.begin(), set.end()};
}

} // namespace

class TstSim : public QObject {
    Q_OBJECT

    std::unique_ptr<SensorSim> sim;
    LineClient line;

    // One exchange: the reply's bytes, or what came within 200 ms.
    QByteArray exchange(const QByteArray& frame, int expected = 36) {
        // With a count of 0 the wait condition holds at once, so this empties the line without
        // delay. Otherwise a late reply could be taken for the answer to this request.
        line.receive(0, 0); // forget anything left from before
        if (!line.send(frame)) return {};
        // An expected size of 0 listens for the full 200 ms, which suits tests that want silence
        // or a reply of unknown length. A positive size returns as soon as enough bytes are there.
        return expected > 0 ? line.receive(expected) : line.drain(200);
    }
    // The zero third value keeps the object in place between measurements. Its edges lie half a
    // width either side of the centre: 2000 and 400 give 1800 and 2200.
    void freezeObject(double centre, double width) { sim->model().object = {centre, width, 0.0}; }

  private slots:
    // Qt Test runs this before every test function and data row, so settings, logged requests and
    // model memory do not carry over.
    void init() {
        sim = std::make_unique<SensorSim>();
        QVERIFY(sim->start());
        QVERIFY(line.open(sim->slavePath()));
    }
    // Also runs after a test that has already closed the line or destroyed the simulator; both
    // steps are harmless then.
    void cleanup() {
        line.close();
        sim.reset();
    }

    void echo_data() {
        QTest::addColumn<EchoMode>("mode");
        QTest::addColumn<QByteArray>("head");
        // The explicit length of 4 is needed because the literals contain zero bytes, at which a
        // plain C string would end.
        QTest::newRow("in the type word")
            << EchoMode::TypeWord << QByteArray("\x00\x55\x00\xAA", 4);
        QTest::newRow("in the sync word")
            << EchoMode::SyncWord << QByteArray("\x00\xAA\x00\x05", 4);
        QTest::newRow("wrong echo") << EchoMode::Wrong << QByteArray("\x00\x55\x00\x05", 4);
    }
    // The first four bytes depend on the mode; everything after them must come back as sent. The
    // request log must hold the frame unaltered.
    void echo() {
        QFETCH(EchoMode, mode);
        QFETCH(QByteArray, head);
        sim->setEchoMode(mode);
        const QByteArray sent = request(CmdEcho, 0, {500, 1, 1, 1, 1, 1024, 512});
        const QByteArray reply = exchange(sent);
        QCOMPARE(reply.size(), 36);
        QCOMPARE(reply.left(4).toHex(' '), head.toHex(' '));
        QCOMPARE(reply.mid(4), sent.mid(4));
        QCOMPARE(sim->requests(), QList<QByteArray>{sent});
    }

    // The argument picks the parameter set. Each write is read back over the line, and the RAM
    // write is also checked in the model, so an error made alike in writing and reading would
    // still show.
    void parameterSetsRoundTrip() {
        const QByteArray write =
            request(CmdWriteRam, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        const QByteArray ack = exchange(write);
        QCOMPARE(word(ack, 2), uint16_t(CmdWriteRam));
        const QByteArray read = exchange(request(CmdReadRam, 1));
        QCOMPARE(word(read, 2), uint16_t(CmdReadRam));
        QCOMPARE(dataWords(read), dataWords(write));
        QCOMPARE(toList(sim->model().ram[1]), dataWords(write));
        // EEPROM is a separate copy, still at power-on values.
        QCOMPARE(dataWords(exchange(request(CmdReadEeprom, 1))), toList(defaultSet(1)));
        exchange(request(CmdWriteEeprom, 0, {900, 0, 0, 2}));
        QCOMPARE(dataWords(exchange(request(CmdReadEeprom, 0))).mid(0, 4),
                 (QList<uint16_t>{900, 0, 0, 2}));
        // Set 0 in RAM still begins with 500 after 900 went to EEPROM, so an EEPROM write leaves
        // the working copy alone.
        QCOMPARE(sim->model().ram[0][0], uint16_t(500));
    }

    void identity_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("built from firmware") << QByteArray() << 72 << QByteArray("ORVAN-QM");
        QTest::newRow("another series")
            << QByteArray("ORVAN-PX xyz") << 72 << QByteArray("ORVAN-PX xyz");
        // The reply stops at 71 bytes while the test asks for 72, so this row waits out the
        // one-second timeout before comparing.
        QTest::newRow("one byte short") << QByteArray("ORVAN-QM") << 71 << QByteArray("ORVAN-QM");
        QTest::newRow("72 characters, cut") << QByteArray(80, 'Q') << 72 << QByteArray(72, 'Q');
    }
    void identity() {
        QFETCH(QByteArray, text);
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        sim->setIdentity(text);
        sim->setIdentityLength(length);
        const QByteArray reply = exchange(request(CmdIdentity, 0), 72);
        QCOMPARE(reply.size(), length);
        QVERIFY(reply.startsWith(expected));
        // Zero padded: nothing but zeros after the first zero byte.
        const qsizetype end = reply.indexOf('\0');
        // A text that fills the whole reply has no zero byte; indexOf then gives -1 and there is
        // no padding to check.
        if (end >= 0) QCOMPARE(reply.mid(end), QByteArray(reply.size() - end, '\0'));
    }

    void defaultIdentityNamesFirmware() {
        // The version is held as an integer in hundredths: 313 reads as 3.13.
        sim->setFirmwareVersion(313);
        QVERIFY(exchange(request(CmdIdentity, 0), 72).contains("V3.13"));
    }

    void videoBlocks() {
        freezeObject(2048, 480);
        // A block reply has no header: 128 bytes are 64 bare words. The argument is the first
        // profile index, and data word 0 selects the video profile.
        const QByteArray block = exchange(request(CmdBlock, 64, {0}), 128);
        QCOMPARE(block.size(), 128);
        // Comparable with the block just read because the object stands still.
        const Curve profile = sim->model().videoProfile(true);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(word(block, 2 * i), profile[64 + i]);
        // The shadow: dark inside, bright outside, below full scale everywhere.
        const int full = sim->model().adcFullScale();
        // The object covers pixels 1808 to 2288. At 16 pixels per point, index 128 is pixel 2048
        // in its middle, and index 40 is near pixel 640, well outside.
        QVERIFY(profile[128] < full / 10);
        QVERIFY(profile[40] > full / 2);
        QVERIFY(*std::max_element(profile.begin(), profile.end()) < full);
        // A block past the end of the profile reads zeros there.
        const QByteArray tail = exchange(request(CmdBlock, 250, {0}), 128);
        // From index 250 six points remain, 250 to 255. They fill bytes 0 to 11, so byte 12 holds
        // the first word past the end.
        QCOMPARE(word(tail, 0), profile[250]);
        QCOMPARE(word(tail, 12), uint16_t(0));
    }

    void thresholdSaveAndReadBack() {
        // The saved threshold is derived from the profile without an object. The RAM curve is
        // copied now to show later that the save left it alone.
        const Curve free = sim->model().videoProfile(false);
        const Curve ramBefore = sim->model().thresholdCurves[0];
        // The argument is a percentage: 50 stores half of each profile point, rounded down, as the
        // division below expects. Data word 2 in the block request reads this saved curve back.
        const QByteArray ack = exchange(request(CmdSaveThreshold, 50, {2}));
        QCOMPARE(word(ack, 2), uint16_t(CmdSaveThreshold));
        for (int offset : {0, 192}) {
            const QByteArray block = exchange(request(CmdBlock, offset, {2}), 128);
            for (int i = 0; i < 64; ++i)
                QCOMPARE(word(block, 2 * i), uint16_t(free[offset + i] / 2));
        }
        QCOMPARE(sim->model().thresholdCurves[0], ramBefore);
        QCOMPARE(sim->model().ram[1][1], uint16_t(50));
    }

    void hardwareDescription() {
        sim->setSensorType(102, 510);
        sim->setFirmwareVersion(313);
        const QByteArray reply = exchange(request(CmdHardware, 0));
        QCOMPARE(word(reply, 2), uint16_t(10));
        QCOMPARE(word(reply, 4), uint16_t(102));
        QCOMPARE(word(reply, 12), uint16_t(4096));
        QCOMPARE(word(reply, 20), uint16_t(313));
        QCOMPARE(word(reply, 22), uint16_t(510));
        QCOMPARE(word(reply, 24), uint16_t(1024));
    }

    void measurementFrame() {
        // Edges at 1800 and 2200, with the parameters below, fix every number expected in the
        // frame.
        freezeObject(2000, 400);
        auto& ram = sim->model().ram;
        // The scale is in 1/1024 um per pixel, so 2048 gives 2.
        ram[1][11] = 2048; // 2 um per pixel
        // The offset is stored with 32767 added, so this means +100 um. The value of 2200 pixels
        // becomes 2200 * 2 + 100 = 4500 um.
        ram[1][13] = 32767 + 100;
        ram[0][6] = 2150;
        const QByteArray f = exchange(request(CmdMeasure, 0));
        QCOMPARE(word(f, 2), uint16_t(8));
        QCOMPARE(word(f, 4), uint16_t(1800));                                // Ledge
        QCOMPARE(word(f, 6), uint16_t(2200));                                // Redge
        QCOMPARE(word(f, 8), uint16_t(2200));                                // Mvalue, right edge
        // The 32-bit value is sent low word first, at byte 10, although the bytes inside each word
        // run high byte first.
        QCOMPARE(uint32_t(word(f, 12)) << 16 | word(f, 10), uint32_t(4500)); // umValue
        QCOMPARE(word(f, 14), uint16_t(2150));                               // Teach-Value
        QCOMPARE(word(f, 18), uint16_t(2));                                  // edcnt
        // After a single measurement both ends of the envelope equal that value.
        QCOMPARE(word(f, 26), uint16_t(2200));                               // anaMax
        QCOMPARE(word(f, 28), uint16_t(2200));                               // anaMin

        // Window ending between the edges: one edge, shadow to its right.
        ram[0][5] = 2100;
        const QByteArray one = exchange(request(CmdMeasure, 0));
        QCOMPARE(word(one, 18), uint16_t(1));
        QVERIFY(word(one, 20) < word(one, 22));
        // With the right edge outside the window the value falls to the left edge, 1800, so the
        // minimum drops from 2200.
        QCOMPARE(word(one, 28), uint16_t(1800)); // the envelope widened
        exchange(request(CmdResetAnalog, 0));
        const QByteArray reset = exchange(request(CmdMeasure, 0));
        // After the reset the next measurement starts a new envelope, so maximum and minimum meet
        // again.
        QCOMPARE(word(reset, 26), word(reset, 28));
    }

    void objectMoves() {
        const uint16_t first = word(exchange(request(CmdMeasure, 0)), 4);
        const uint16_t second = word(exchange(request(CmdMeasure, 0)), 4);
        QVERIFY(first != second);
        // Measuring on the model directly moves the object just as requests do, without 3000
        // exchanges over the line. The centre must stay between about pixel 1188 and 2908.
        for (int i = 0; i < 3000; ++i)
            sim->model().measure();
        const double centre = sim->model().object.centre;
        QVERIFY(centre > 0.29 * 4096 && centre < 0.71 * 4096);
    }

    void teachTakesMeasuredValue() {
        freezeObject(1500, 300);
        // The seventh data word, 99, must not be stored: teaching puts the measured value there,
        // 1500 - 300 / 2 = 1350. The words around it are taken as sent.
        const QByteArray sent = request(CmdTeach, 0, {700, 1, 1, 0, 1, 4096, 99, 20, 30});
        QCOMPARE(word(exchange(sent), 2), uint16_t(CmdTeach));
        const ParamSet& para0 = sim->model().ram[0];
        QCOMPARE(para0[0], uint16_t(700));
        QCOMPARE(para0[3], uint16_t(0));
        QCOMPARE(para0[6], uint16_t(1350)); // Eval-Mode 0: the left edge
        QCOMPARE(para0[7], uint16_t(20));
    }

    void calibrationAndXFlash() {
        auto& model = sim->model();
        // Argument 1 starts the calibration and answers with neutral values: by the arithmetic in
        // measurementFrame, 1024 is 1 um per pixel and 32767 is no offset. Argument 2 stores the
        // values sent with it.
        QCOMPARE(dataWords(exchange(request(CmdDiameterCal, 1))).mid(0, 4),
                 (QList<uint16_t>{1024, 0, 32767, 0}));
        QVERIFY(model.diameterCalibrating);
        const QByteArray stored = exchange(request(CmdDiameterCal, 2, {1536, 0, 32700, 1}));
        QCOMPARE(dataWords(stored).mid(0, 4), (QList<uint16_t>{1536, 0, 32700, 1}));
        QCOMPARE(model.ram[1][14], uint16_t(1));

        // Clearing first makes untouched cells read 0xFFFF, which the check just past the written
        // range relies on.
        exchange(request(CmdClearXFlash, 0, {0xAA, 0xAA}));
        // The argument is the offset, the first data word the row, and eight values follow. Here
        // 11 to 18 land in row 3 at offsets 8 to 15, and the reply returns offset and row.
        const QByteArray ack =
            exchange(request(CmdWriteXFlash, 8, {3, 11, 12, 13, 14, 15, 16, 17, 18}));
        QCOMPARE(word(ack, 6), uint16_t(8));
        QCOMPARE(word(ack, 8), uint16_t(3));
        QCOMPARE(model.xflash[3][8], uint16_t(11));
        QCOMPARE(model.xflash[3][15], uint16_t(18));
        QCOMPARE(model.xflash[3][16], uint16_t(0xFFFF));
        // Out of range: acknowledged, nothing written anywhere.
        const auto before = model.xflash;
        // Eight values from offset 252 would run on to 259; the second request names row 40.
        // Comparing the whole memory also catches a write that wrapped round to another place.
        QCOMPARE(word(exchange(request(CmdWriteXFlash, 252, {9, 1})), 2), uint16_t(CmdWriteXFlash));
        QCOMPARE(word(exchange(request(CmdWriteXFlash, 0, {40, 1})), 2), uint16_t(CmdWriteXFlash));
        QVERIFY(model.xflash == before);

        freezeObject(2000, 400);
        // In this mode the measured value is the distance between the edges, 2200 - 1800 = 400,
        // which the calibration steps leave in the X-Flash.
        model.ram[0][3] = 2;
        exchange(request(CmdDistanceCal, 1));
        exchange(request(CmdDistanceCal, 4));
        exchange(request(CmdDistanceCal, 5));
        QCOMPARE(model.xflash[1][1], uint16_t(400));
    }

    void recorderFrames() {
        freezeObject(2000, 400);
        // A polled frame has type 18, an unrequested one type 19. Here the measured value comes
        // before the left edge, unlike in the measurement frame.
        const QByteArray polled = exchange(request(CmdRecorder, 0));
        QCOMPARE(word(polled, 2), uint16_t(18));
        QCOMPARE(word(polled, 4), uint16_t(2200)); // Mvalue first
        QCOMPARE(word(polled, 6), uint16_t(1800));
        QCOMPARE(word(polled, 14), uint16_t(2));

        QVERIFY(!sim->triggerRecorderFrame()); // RS-232-Mode 0 polls
        sim->model().ram[1][2] = 1;
        QVERIFY(sim->triggerRecorderFrame());
        QCOMPARE(word(line.receive(36), 2), uint16_t(19));

        sim->model().ram[1][2] = 2;
        // Mode 2 sends frames by itself. At 20 ms each, three need about 60 ms, far inside the
        // one-second wait.
        sim->setRecorderStreamInterval(20);
        QVERIFY(line.receive(3 * 36).size() >= 3 * 36);
        sim->setRecorderStreamInterval(0);
    }

    void commandsWithoutReply_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("dummy") << int(CmdDummy);
        QTest::newRow("unused 15") << 15;
        QTest::newRow("unused 0xFFFF") << 0xFFFF;
    }
    // An unanswered command must still be logged, and the echo after it shows that the simulator
    // goes on serving the line.
    void commandsWithoutReply() {
        QFETCH(int, command);
        QVERIFY(exchange(request(uint16_t(command), 0), 0).isEmpty());
        QCOMPARE(sim->requests().size(), 1);
        QCOMPARE(word(exchange(request(CmdEcho, 0)), 2), uint16_t(0xAA));
    }

    void faults_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("echoSeen");
        QTest::newRow("silent") << "silent" << 0 << false;
        QTest::newRow("garbage") << "garbage" << 36 << false;
        // A reply is normally 36 bytes: cutting 3 leaves 33, adding 4 gives 40. Both change its
        // end, so the echo mark in the first four bytes survives.
        QTest::newRow("truncated") << "truncate" << 33 << true;
        QTest::newRow("extra bytes") << "extra" << 40 << true;
    }
    void faults() {
        QFETCH(QString, fault);
        QFETCH(int, length);
        QFETCH(bool, echoSeen);
        sim->setSilent(fault == "silent");
        sim->setGarbageReplies(fault == "garbage");
        sim->setTruncatedReplies(fault == "truncate" ? 3 : 0);
        sim->setExtraBytes(fault == "extra" ? 4 : 0);
        // Expecting 0 collects everything that arrives in 200 ms; asking for 36 could return
        // before the extra bytes came.
        const QByteArray reply = exchange(request(CmdEcho, 0), 0);
        QCOMPARE(reply.size(), length);
        QCOMPARE(reply.mid(0, 4).contains(QByteArray("\x00\xAA", 2)), echoSeen);
    }

    void silentAfterReplies() {
        sim->setSilentAfter(2);
        QCOMPARE(exchange(request(CmdEcho, 0)).size(), 36);
        QCOMPARE(exchange(request(CmdReadRam, 0)).size(), 36);
        QVERIFY(exchange(request(CmdEcho, 0), 0).isEmpty());
        QCOMPARE(sim->repliesSent(), 2);
    }

    void resynchronisesOnBytesOutOfStep() {
        const QByteArray echo = request(CmdEcho, 0);
        // The stray bytes end in 55 00, the sync word with its bytes swapped, directly before the
        // real 00 55. The simulator has to skip them and still find the whole frame.
        QVERIFY(line.send(QByteArray("\x12\x34\x55\x00", 4) + echo));
        QCOMPARE(word(line.receive(36), 2), uint16_t(0xAA));
        // A partial request followed by a pause is forgotten.
        QVERIFY(line.send(echo.left(20)));
        // Without this pause the first 16 bytes of the next request would complete the 20 already
        // sent, and a mixed frame would be read.
        QTest::qWait(120);
        QCOMPARE(word(exchange(request(CmdReadRam, 1)), 2), uint16_t(CmdReadRam));
        // Only the two complete requests are logged, not the abandoned part.
        QCOMPARE(sim->requests().size(), 2);
    }

    void survivesConsoleReopen() {
        line.close();
        // Gives the simulator's event loop time to see the closed line before it is opened again.
        QTest::qWait(50);
        QVERIFY(line.open(sim->slavePath()));
        QCOMPARE(exchange(request(CmdEcho, 0)).size(), 36);
    }

    void baudRateReadBackAndMatching() {
        QVERIFY(line.open(sim->slavePath(), B38400));
        QCOMPARE(sim->baudRate(), 38400L);
        sim->setRequireMatchingBaud(true);
        QVERIFY(exchange(request(CmdEcho, 0), 0).isEmpty());
        // A request at the wrong rate is logged although it gets no answer. A pseudo-terminal
        // carries the bytes at any speed, so the mismatch is one the simulator has to act out.
        QCOMPARE(sim->requests().size(), 1);
        QVERIFY(line.setSpeed(B19200));
        QCOMPARE(exchange(request(CmdEcho, 0)).size(), 36);
    }

    void qSerialPortClient() {
        // The console's own kind of port: it sets the rate on the slave.
        line.close();
        QSerialPort port(sim->slavePath());
        port.setBaudRate(57600);
        QVERIFY(port.open(QIODevice::ReadWrite));
        // The rate is readable as soon as the port is open, before any byte is sent.
        QCOMPARE(sim->baudRate(), 57600L);
        port.write(request(CmdIdentity, 0));
        QVERIFY(QTest::qWaitFor([&] { return port.bytesAvailable() >= 72; }, 1000));
        QVERIFY(port.readAll().startsWith("ORVAN-QM"));
    }

    void baudRateChange() {
        sim->setRequireMatchingBaud(true);
        // Index 4 selects 115200. The acknowledgement still reaches a client at 19200; the new
        // rate applies to the requests that follow.
        const QByteArray ack = exchange(request(CmdBaudRate, 4));
        QCOMPARE(word(ack, 2), uint16_t(CmdBaudRate));
        QCOMPARE(sim->sensorBaudRate(), 115200L);
        QCOMPARE(sim->model().ram[1][3], uint16_t(4));
        QVERIFY(exchange(request(CmdEcho, 0), 0).isEmpty()); // the PC still at 19200
        QVERIFY(line.setSpeed(B115200));
        QCOMPARE(exchange(request(CmdEcho, 0)).size(), 36);
        exchange(request(CmdBaudRate, 9));
        QCOMPARE(sim->sensorBaudRate(), 19200L); // unknown index
    }

    void hangUpAndComeBack() {
        QTemporaryDir dir;
        QVERIFY(sim->bind(dir.path(), 3));
        const QString link = dir.path() + "/com3";
        QCOMPARE(QFile::symLinkTarget(link), sim->slavePath());
        // Attached after bind, so it counts what hanging up and coming back emit: one change of
        // path in all.
        QSignalSpy moved(sim.get(), &SensorSim::slavePathChanged);

        sim->hangUp();
        QVERIFY(!sim->isRunning());
        QVERIFY(line.hungUp());
        QVERIFY(sim->comeBack());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(QFile::symLinkTarget(link), sim->slavePath());
        // Opening through the link shows that a client can keep one fixed name while the slave
        // path behind it changes.
        QVERIFY(line.open(link));
        QCOMPARE(exchange(request(CmdEcho, 0)).size(), 36);
        line.close();
        sim.reset();
        // Destroying the simulator must also remove the link it made.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void bindRefusesWhatItDidNotMake() {
        QTemporaryDir dir;
        QFile file(dir.path() + "/com1");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!sim->bind(dir.path(), 1));
        // A refused bind must leave the existing file as it was, not delete or replace it.
        QVERIFY(QFileInfo(file.fileName()).isFile());

        // This link leads to a folder rather than into /dev/pts, so it is treated as somebody
        // else's and kept.
        QVERIFY(QFile::link(dir.path(), dir.path() + "/com2"));
        QVERIFY(!sim->bind(dir.path(), 2));
        QCOMPARE(QFile::symLinkTarget(dir.path() + "/com2"), dir.path());

        // A dangling link into /dev/pts is what a killed simulator leaves.
        QVERIFY(QFile::link("/dev/pts/987654", dir.path() + "/com4"));
        QVERIFY(sim->bind(dir.path(), 4));
        QCOMPARE(QFile::symLinkTarget(dir.path() + "/com4"), sim->slavePath());
    }

    void lineTimeRespected() {
        sim->setLineTimeEmulation(true);
        sim->setSensorBaudRate(9600);
        sim->setRequireMatchingBaud(true);
        QVERIFY(line.setSpeed(B9600));
        // A byte takes ten bits on the line, with start and stop bit: about 1.04 ms at 9600 baud.
        const double byteMs = 10 * 1000.0 / 9600;
        struct Case {
            QByteArray frame;
            int replyBytes;
        };
        for (const Case& c :
             {Case{request(CmdEcho, 0), 36}, Case{request(CmdBlock, 0, {0}), 128}}) {
            QElapsedTimer t;
            t.start();
            const QByteArray reply = exchange(c.frame, c.replyBytes);
            const double ms = t.nsecsElapsed() / 1e6;
            // Request and reply both take line time. The echo needs 72 bytes, 75 ms; the block
            // needs 36 + 128 = 164 bytes, about 171 ms.
            const double lineMs = (36 + c.replyBytes) * byteMs;
            qInfo("%d reply bytes at 9600 baud: %.1f ms (line time %.1f ms)", c.replyBytes, ms,
                  lineMs);
            QCOMPARE(reply.size(), c.replyBytes);
            // The lower bound leaves 20 percent for timer tolerance, so 60 ms is enough for the
            // echo. There is no upper bound, since a busy machine may take longer.
            QVERIFY(ms >= 0.8 * lineMs);
        }
    }
};

QTEST_GUILESS_MAIN(TstSim)
#include "tst_sim.moc"
