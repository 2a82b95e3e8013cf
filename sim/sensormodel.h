// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated sensor's state and the replies it builds, without any port.
//
// A request is 36 bytes: 00 55, command word, argument word, 15 data words,
// all big-endian. Answer frames are 36 bytes: 00 55, a type word (the command
// answered), the argument echoed, 15 data words. Commands 7 and 9 are answered
// with raw bytes (72 bytes of identity text, 128 bytes of 64 words).
//
// The state is plain data on purpose: tests and the program set it directly.
#pragma once

#include "core/protocol.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>

namespace qmsim {

using ::kFrameSize;
constexpr int kIdentitySize = 72;
constexpr int kBlockWords = 64;
constexpr int kProfilePoints = 256;
constexpr int kXFlashPages = 10;
constexpr int kXFlashPageWords = 256;

using ParamSet = std::array<uint16_t, 15>;
using Curve = std::array<uint16_t, kProfilePoints>;

// Command codes the console sends.
using enum ::Command;
using ::Command;

// Where the echo answer carries 0x00AA: in its type word (bytes 2-3), in its
// sync word (bytes 0-1), or nowhere (a line fault).
enum class EchoMode { TypeWord, SyncWord, Wrong };

// The hardware description of command 10, in reply order (bytes 4 to 25).
struct HardwareInfo {
    uint16_t ccdtype = 1;
    uint16_t ccdmaxpixel = 2048;
    uint16_t ccdresolution = 2;
    uint16_t pcbtype = 3;
    uint16_t ccdvirtpixel = 4096;
    uint16_t ccdsubpixel = 4096;
    uint16_t ccdpixB = 1;
    uint16_t ccdpixE = 4096;
    uint16_t softversion = 310;
    uint16_t hwtype = 80;
    uint16_t adcmax = 1024;
};

// The object in the beam: its shadow spans centre +- width / 2 pixels. Each
// measurement moves the centre by step, back and forth between 30 % and 70 %
// of the line.
struct BeamObject {
    double centre = 2048.0;
    double width = 480.0;
    double step = 2.0;
};

// The values of one measurement frame (type 8), in frame order.
struct Measurement {
    uint16_t ledge = 0, redge = 0, mvalue = 0;
    uint32_t umValue = 0;
    uint16_t teachValue = 0, tol = 0, edcnt = 0, mvstart = 0, mvend = 0;
    uint16_t slopeL = 0, anaMax = 0, anaMin = 0, instate = 0, videoMax = 0, slopeR = 0;
};

// Baud rate of a baud-rate index; indices outside 0 ... 4 mean 19200.
long baudForIndex(int index);
// Parameter sets at power-on (both RAM and EEPROM hold these).
ParamSet defaultSet(int set);
// Big-endian word i of a byte array (0 when out of range).
uint16_t wordAt(const QByteArray& bytes, int byteOffset);
// An answer frame: 00 55, type, argument, the 15 words.
QByteArray answerFrame(uint16_t type, uint16_t argument, const ParamSet& words);

class SensorModel {
  public:
    // Power-on state of a sensor with this hardware.
    explicit SensorModel(const HardwareInfo& hw = {});

    // Answers one 36-byte request and applies its effect on the sensor's
    // state. An empty result means the sensor sends nothing.
    QByteArray answer(const QByteArray& request);
    // A recorder frame of the current measurement: type 18 when polled, 19
    // when the sensor sends it by itself on an external trigger.
    QByteArray recorderFrame(uint16_t type);

    // Moves the object on by one step, measures it and follows the analogue
    // envelope: what one measurement or recorder frame reports.
    Measurement measure();
    // The measurement of the object where it is now; changes nothing.
    Measurement snapshot() const;
    // The 256-point intensity profile along the line, with the object's
    // shadow or with the light path free.
    Curve videoProfile(bool withObject) const;
    // Full scale of the video converter, as the console derives it.
    int adcFullScale() const;
    // Text of the identity reply, zero padded or cut to identityLength.
    QByteArray identityReply() const;

    std::array<ParamSet, 2> ram;
    std::array<ParamSet, 2> eeprom;
    HardwareInfo hardware;
    BeamObject object;
    // Empty: the identity is built from the firmware version.
    QByteArray identity;
    int identityLength = kIdentitySize;
    EchoMode echoMode = EchoMode::TypeWord;
    // Type word of the hardware description; a faulty sensor may send another.
    uint16_t hardwareEcho = CmdHardware;
    // The housing potentiometer's tolerance, reported when Hardware-Mode is
    // 1 or 3 (the sensor then sets the tolerance itself).
    uint16_t potTolerance = 50;
    uint16_t anaMax = 0;
    uint16_t anaMin = 0;
    // Threshold curves stored by command 13: [0] RAM, [1] EEPROM.
    std::array<Curve, 2> thresholdCurves{};
    std::array<std::array<uint16_t, kXFlashPageWords>, kXFlashPages> xflash{};
    bool diameterCalibrating = false;
    bool distanceCalibrating = false;
    // Measured values accepted by distance calibration points 3 and 4.
    std::array<uint16_t, 2> distancePoints{};
    // Measurement frames to answer with, in order, before measuring again:
    // the 16 words after the type word, exactly as given.
    std::deque<std::array<uint16_t, 16>> scriptedMeasurements;

  private:
    QByteArray answerParameters(uint16_t command, uint16_t set, const QByteArray& request);
    QByteArray answerEcho(const QByteArray& request) const;
    QByteArray answerBlock(uint16_t offset, uint16_t source) const;
    QByteArray answerHardware() const;
    QByteArray answerMeasurement();
    QByteArray answerTeach(const QByteArray& request);
    QByteArray answerDiameterCalibration(uint16_t argument, const QByteArray& request);
    QByteArray answerSaveThreshold(uint16_t percentage, uint16_t target);
    QByteArray answerDistanceCalibration(uint16_t argument);
    QByteArray answerXFlashWrite(uint16_t offset, const QByteArray& request);
    void findEdges(Measurement& m) const;
    uint16_t measuredValue(const Measurement& m) const;
    void moveObject();

    int measurementCount = 0;
    bool envelopeStarted = false;
};

} // namespace qmsim
