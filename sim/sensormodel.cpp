// SPDX-License-Identifier: GPL-3.0-or-later
#include "sensormodel.h"

#include <QString>

#include <algorithm>

namespace qmsim {

namespace {

// Holds the state of a simulated sensor and turns each request into the bytes of its reply.
// SensorModel::answer picks out the command and argument words and either replies on the spot or
// passes the request to a helper, which applies the change first and then builds the reply from
// the new state. wordAt and putWord convert between words and big-endian bytes, so 0x1234 travels
// as 12 34. putWord checks no range: buffers must have their full size before it is called.
// Measurement and recorder frames go through measure, which moves the object, while teaching and
// calibration use snapshot, which does not.
void putWord(QByteArray& bytes, int byteOffset, uint16_t value) {
    bytes[byteOffset] = char(value >> 8);
    bytes[byteOffset + 1] = char(value & 0xFF);
}

// Words missing from a short request come out as 0, since wordAt checks the range.
ParamSet requestWords(const QByteArray& request) {
    ParamSet words{};
    for (int i = 0; i < 15; ++i)
        words[i] = wordAt(request, 6 + 2 * i);
    return words;
}

} // namespace

// Index 1 gives 19200, which is also the fallback, so a request with an unknown index still leads
// to a definite rate.
long baudForIndex(int index) {
    static constexpr std::array<long, 5> rates{9600, 19200, 38400, 57600, 115200};
    return index >= 0 && index < int(rates.size()) ? rates[index] : 19200;
}

// Any set but 0 gives the second list. Several of its positions are used elsewhere by number: [1]
// is the threshold percentage (70), [2] the recorder mode, [3] the baud-rate index (1, so 19200)
// and [11] to [14] the diameter calibration.
ParamSet defaultSet(int set) {
    if (set == 0) return {500, 1, 1, 1, 1, 1024, 512, 100, 100, 1, 0, 0, 0, 1, 0};
    return {40, 70, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1024, 0, 32767, 0};
}

uint16_t wordAt(const QByteArray& bytes, int byteOffset) {
    if (byteOffset < 0 || byteOffset + 1 >= bytes.size()) return 0;
    // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended: 12 C0 gives
    // 0x12C0, not a value with its high byte overwritten by ones.
    return uint16_t(uint8_t(bytes[byteOffset]) << 8 | uint8_t(bytes[byteOffset + 1]));
}

QByteArray answerFrame(uint16_t type, uint16_t argument, const ParamSet& words) {
    QByteArray frame(kFrameSize, '\0');
    putWord(frame, 0, 0x0055);
    putWord(frame, 2, type);
    putWord(frame, 4, argument);
    for (int i = 0; i < 15; ++i)
        putWord(frame, 6 + 2 * i, words[i]);
    return frame;
}

SensorModel::SensorModel(const HardwareInfo& hw) : hardware(hw) {
    // The sensor leaves the factory with its window over the whole line and
    // the set-point in the middle, so the moving object crosses the band.
    for (int set = 0; set < 2; ++set)
        ram[set] = defaultSet(set);
    // These replace the general defaults of 1024 and 512. With 4096 virtual pixels they become
    // 4096 and 2048.
    ram[0][5] = hardware.ccdvirtpixel;
    ram[0][6] = hardware.ccdvirtpixel / 2;
    // Copied only after the two corrections, so that RAM and EEPROM start out equal.
    eeprom = ram;
    object.centre = hardware.ccdvirtpixel / 2.0;
    object.width = hardware.ccdvirtpixel * 0.12;
    object.step = hardware.ccdvirtpixel / 2048.0;
    const Curve free = videoProfile(false);
    // Both curves start as the free-path profile scaled by the default percentage: a point of 800
    // at 70 % is stored as 560. ram[1] must already be filled.
    for (int i = 0; i < kProfilePoints; ++i)
        thresholdCurves[0][i] = thresholdCurves[1][i] = uint16_t(free[i] * ram[1][1] / 100);
    for (auto& page : xflash)
        page.fill(0xFFFF);
}

// A command not handled here gives an empty array, which SensorSim::handleRequest takes as no
// reply at all. Short requests are not rejected; their missing words read as 0.
QByteArray SensorModel::answer(const QByteArray& request) {
    const auto command = wordAt(request, 2);
    const auto argument = wordAt(request, 4);
    switch (command) {
    case CmdWriteRam:
    case CmdReadRam:
    case CmdWriteEeprom:
    case CmdReadEeprom:
        return answerParameters(command, argument, request);
    case CmdEcho:
        return answerEcho(request);
    case CmdTeach:
        return answerTeach(request);
    case CmdIdentity:
        return identityReply();
    case CmdMeasure:
        return answerMeasurement();
    case CmdBlock:
        return answerBlock(argument, wordAt(request, 6));
    case CmdHardware:
        return answerHardware();
    case CmdResetAnalog:
        // Collapses the envelope onto the present value, so maximum and minimum start equal.
        // Marking it as started records that both already hold a real value.
        anaMax = anaMin = measuredValue(snapshot());
        envelopeStarted = true;
        return answerFrame(command, argument, {anaMax, anaMin});
    case CmdDiameterCal:
        return answerDiameterCalibration(argument, request);
    case CmdSaveThreshold:
        return answerSaveThreshold(argument, wordAt(request, 6));
    case CmdDistanceCal:
        return answerDistanceCalibration(argument);
    case CmdRecorder:
        return recorderFrame(18);
    case CmdClearXFlash:
        for (auto& page : xflash)
            page.fill(0xFFFF);
        return answerFrame(command, argument, {});
    case CmdWriteXFlash:
        return answerXFlashWrite(argument, request);
    case CmdBaudRate:
        // The new index becomes the sensor's RS-232-Baudrate; the port itself
        // switches only after this answer has left at the old rate.
        ram[1][3] = argument;
        return answerFrame(command, argument, {argument});
    default:
        return {};
    }
}

QByteArray SensorModel::answerParameters(uint16_t command, uint16_t set,
                                         const QByteArray& request) {
    // Any set index but 0 addresses para1, as the console packs it.
    const int index = set == 0 ? 0 : 1;
    // Relies on the order of the command codes: both RAM commands must not exceed CmdReadRam, and
    // both EEPROM commands must lie above it.
    auto& sets = command <= CmdReadRam ? ram : eeprom;
    // A write stores all 15 words at once, then answers like a read, so the reply shows what was
    // stored.
    if (command == CmdWriteRam || command == CmdWriteEeprom) sets[index] = requestWords(request);
    return answerFrame(command, set, sets[index]);
}

QByteArray SensorModel::answerEcho(const QByteArray& request) const {
    // Everything but the first two words comes back as received; a short request is padded with
    // zeros to a full frame.
    QByteArray frame = request.left(kFrameSize);
    frame.resize(kFrameSize, '\0');
    // With EchoMode::Wrong neither this word nor the next becomes 0x00AA, and the answer looks
    // like an ordinary frame.
    putWord(frame, 0, echoMode == EchoMode::SyncWord ? 0x00AA : 0x0055);
    putWord(frame, 2, echoMode == EchoMode::TypeWord ? 0x00AA : CmdEcho);
    return frame;
}

QByteArray SensorModel::identityReply() const {
    QByteArray text = identity;
    if (text.isEmpty()) {
        const int v = hardware.softversion;
        // A softversion of 310 reads V3.10; the two-digit field turns 305 into V3.05.
        text = QStringLiteral("ORVAN-QM laser thru-beam sensor  firmware V%1.%2")
                   .arg(v / 100)
                   .arg(v % 100, 2, 10, QLatin1Char('0'))
                   .toLatin1();
    }
    const int length = std::clamp(identityLength, 0, 4096);
    // truncate cuts a long text and resize pads a short one with zeros, so the reply has exactly
    // the clamped length.
    text.truncate(length);
    text.resize(length, '\0');
    return text;
}

QByteArray SensorModel::answerBlock(uint16_t offset, uint16_t source) const {
    // Source 0 is the live video signal; 1 the curve stored in RAM, any other
    // the one in EEPROM. Words past the end of the curve read as 0.
    const Curve curve = source == 0 ? videoProfile(true) : thresholdCurves[source == 1 ? 0 : 1];
    QByteArray block(2 * kBlockWords, '\0');
    for (int i = 0; i < kBlockWords; ++i) {
        const int point = int(offset) + i;
        // Near the end only part of the block is filled: from offset 240, 16 words carry points
        // 240 to 255 and the other 48 stay 0.
        if (point < kProfilePoints) putWord(block, 2 * i, curve[point]);
    }
    return block;
}

QByteArray SensorModel::answerHardware() const {
    const HardwareInfo& h = hardware;
    const std::array<uint16_t, 11> fields{h.ccdtype,      h.ccdmaxpixel, h.ccdresolution, h.pcbtype,
                                          h.ccdvirtpixel, h.ccdsubpixel, h.ccdpixB,       h.ccdpixE,
                                          h.softversion,  h.hwtype,      h.adcmax};
    // answerFrame supplies the sync and type words; the fields then start at byte 4, over the
    // argument.
    QByteArray frame = answerFrame(hardwareEcho, 0, {});
    for (int i = 0; i < int(fields.size()); ++i)
        putWord(frame, 4 + 2 * i, fields[i]);
    return frame;
}

QByteArray SensorModel::answerMeasurement() {
    std::array<uint16_t, 16> words;
    if (!scriptedMeasurements.empty()) {
        // A scripted frame is used up once sent and bypasses measure, so the object does not move
        // for it.
        words = scriptedMeasurements.front();
        scriptedMeasurements.pop_front();
    } else {
        const Measurement m = measure();
        // umValue is split with its low word first: 0x00012345 goes out as 2345, then 0001.
        words = {m.ledge,      m.redge,  m.mvalue, uint16_t(m.umValue), uint16_t(m.umValue >> 16),
                 m.teachValue, m.tol,    m.edcnt,  m.mvstart,           m.mvend,
                 m.slopeL,     m.anaMax, m.anaMin, m.instate,           m.videoMax,
                 m.slopeR};
    }
    QByteArray frame(kFrameSize, '\0');
    // Built by hand because 16 words start at byte 4, where answerFrame would put the argument and
    // leave room for only 15.
    putWord(frame, 0, 0x0055);
    putWord(frame, 2, CmdMeasure);
    for (int i = 0; i < 16; ++i)
        putWord(frame, 4 + 2 * i, words[i]);
    return frame;
}

QByteArray SensorModel::recorderFrame(uint16_t type) {
    // Each recorder frame, polled, triggered or streamed, takes a fresh measurement and so moves
    // the object on.
    const Measurement m = measure();
    QByteArray frame(kFrameSize, '\0');
    const std::array<uint16_t, 7> words{
        m.mvalue, m.ledge, m.redge, uint16_t(m.umValue), uint16_t(m.umValue >> 16), m.edcnt, m.tol};
    putWord(frame, 0, 0x0055);
    putWord(frame, 2, type);
    for (int i = 0; i < int(words.size()); ++i)
        putWord(frame, 4 + 2 * i, words[i]);
    return frame;
}

QByteArray SensorModel::answerTeach(const QByteArray& request) {
    // The request carries para0 as the panels show it; the sensor takes it
    // and replaces the teach value by the value it measures now.
    ram[0] = requestWords(request);
    // The measurement is taken with the parameters just stored, so this line must follow the
    // assignment. The lower limit of 1 keeps a teach value of 0 out of the set.
    ram[0][6] = std::max<uint16_t>(1, measuredValue(snapshot()));
    return answerFrame(CmdTeach, 0, ram[0]);
}

QByteArray SensorModel::answerDiameterCalibration(uint16_t argument, const QByteArray& request) {
    if (argument == 1) diameterCalibrating = true;
    if (argument == 0) diameterCalibrating = false;
    // Only argument 2 stores values; any other just reports the four words in force.
    if (argument == 2) {
        for (int i = 0; i < 4; ++i)
            ram[1][11 + i] = wordAt(request, 6 + 2 * i);
    }
    // Words 0-3: um-Slope low, high, um-Offset low, high now in force.
    return answerFrame(CmdDiameterCal, argument, {ram[1][11], ram[1][12], ram[1][13], ram[1][14]});
}

QByteArray SensorModel::answerSaveThreshold(uint16_t percentage, uint16_t target) {
    // The curve is taken with the light path free, as the operator is told
    // to clear it before saving.
    const Curve free = videoProfile(false);
    if (target == 1 || target == 2) {
        Curve& curve = thresholdCurves[target - 1];
        // The product is formed in 32 bits and capped, since a percentage above 100 could exceed a
        // 16-bit word.
        for (int i = 0; i < kProfilePoints; ++i)
            curve[i] = uint16_t(std::min<uint32_t>(0xFFFF, uint32_t(free[i]) * percentage / 100));
        // The percentage goes into the RAM set whichever curve was saved. With another target
        // neither curve nor percentage changes, though the reply is still sent.
        ram[1][1] = percentage;
    }
    return answerFrame(CmdSaveThreshold, percentage, {target});
}

QByteArray SensorModel::answerDistanceCalibration(uint16_t argument) {
    switch (argument) {
    case 1:
        distanceCalibrating = true;
        break;
    case 3:
    case 4:
        // Arguments 3 and 4 fill entries 0 and 1. Nothing reaches X-FLASH until argument 5.
        distancePoints[argument - 3] = measuredValue(snapshot());
        break;
    case 5:
        // The distance correction lives in X-FLASH page 1.
        xflash[1][0] = distancePoints[0];
        xflash[1][1] = distancePoints[1];
        break;
    case 0:
        distanceCalibrating = false;
        break;
    default:
        break;
    }
    return answerFrame(CmdDistanceCal, argument, {distancePoints[0], distancePoints[1]});
}

QByteArray SensorModel::answerXFlashWrite(uint16_t offset, const QByteArray& request) {
    // A block that would leave its page is acknowledged but not stored.
    const uint16_t page = wordAt(request, 6);
    // The sum is computed as int and cannot wrap. Offset 248 is the last that fits, ending exactly
    // at word 256; 249 is not stored.
    if (page < kXFlashPages && offset + 8 <= kXFlashPageWords) {
        for (int i = 0; i < 8; ++i)
            xflash[page][offset + i] = wordAt(request, 8 + 2 * i);
    }
    return answerFrame(CmdWriteXFlash, offset, {offset, page});
}

} // namespace qmsim
