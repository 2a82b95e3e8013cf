// SPDX-License-Identifier: GPL-3.0-or-later
// What the CCD line sees: the intensity profile with the object's shadow, and
// the edges, measured value and analogue envelope the sensor derives from it.
#include "sensormodel.h"

#include <algorithm>
#include <cmath>

namespace qmsim {

namespace {

int virtualPixels(const HardwareInfo& h) {
    return h.ccdvirtpixel ? h.ccdvirtpixel : 1024;
}

uint32_t joinWords(uint16_t low, uint16_t high) {
    return uint32_t(high) << 16 | low;
}

} // namespace

int SensorModel::adcFullScale() const {
    const int type = hardware.ccdtype;
    if (type >= 1 && type <= 3) return hardware.adcmax == 1024 ? 1024 : 256;
    if (type == 4 || (type >= 101 && type <= 104)) return hardware.adcmax == 256 ? 256 : 1024;
    return 1024;
}

Curve SensorModel::videoProfile(bool withObject) const {
    // The laser lights the middle of the line best; a small fixed ripple
    // stands for the pixels' differing sensitivity. The shadow's edges are
    // blurred over a few pixels, as the optics do.
    const double full = adcFullScale();
    const double virt = virtualPixels(hardware);
    const double power = std::clamp(ram[0][0] / 500.0, 0.0, 1.15);
    const double dark = 0.04 * full;
    const double blur = virt / 128.0;
    const double left = object.centre - object.width / 2.0;
    const double right = object.centre + object.width / 2.0;
    Curve curve{};
    for (int i = 0; i < kProfilePoints; ++i) {
        const double x = (i + 0.5) * virt / kProfilePoints;
        const double u = (x - virt / 2.0) / (virt / 2.0);
        const double bright =
            full * power * (0.55 + 0.3 * (1.0 - u * u) + 0.02 * std::sin(i * 0.7));
        const double shade = withObject ? std::clamp((x - left) / blur + 0.5, 0.0, 1.0) *
                                              std::clamp((right - x) / blur + 0.5, 0.0, 1.0)
                                        : 0.0;
        const double level = bright * (1.0 - shade) + dark * shade;
        curve[i] = uint16_t(std::clamp<long>(std::lround(level), 0, long(full) - 1));
    }
    return curve;
}

void SensorModel::findEdges(Measurement& m) const {
    // Only edges inside the evaluation window count. With one edge, mvstart
    // and mvend are the ends of the shadow, so their order tells its side.
    const int virt = virtualPixels(hardware);
    const int begin = std::max<int>(1, ram[0][4]);
    const int end = ram[0][5] == 0 || ram[0][5] > virt ? virt : ram[0][5];
    const int left = int(std::lround(object.centre - object.width / 2.0));
    const int right = int(std::lround(object.centre + object.width / 2.0));
    const bool leftSeen = left >= begin && left <= end;
    const bool rightSeen = right >= begin && right <= end;
    m.edcnt = uint16_t(leftSeen + rightSeen);
    if (leftSeen && rightSeen) {
        m.ledge = m.mvstart = uint16_t(left);
        m.redge = m.mvend = uint16_t(right);
    } else if (leftSeen) {
        m.ledge = m.mvstart = uint16_t(left);
        m.mvend = uint16_t(end);
    } else if (rightSeen) {
        m.ledge = m.mvstart = uint16_t(right);
        m.mvend = uint16_t(begin);
    }
}

uint16_t SensorModel::measuredValue(const Measurement& m) const {
    // Eval-Mode: 0 left edge, 1 right edge, 2 shadow width (the diameter
    // calibration measures widths), 3 and above the shadow's centre.
    const bool both = m.edcnt >= 2;
    switch (ram[0][3]) {
    case 0:
        return m.ledge;
    case 1:
        return both ? m.redge : m.ledge;
    case 2:
        return both ? uint16_t(m.redge - m.ledge) : 0;
    default:
        return both ? uint16_t((m.ledge + m.redge) / 2) : m.ledge;
    }
}

Measurement SensorModel::snapshot() const {
    Measurement m;
    findEdges(m);
    m.mvalue = measuredValue(m);
    const int64_t um = int64_t(m.mvalue) * joinWords(ram[1][11], ram[1][12]) / 1024 +
                       int64_t(joinWords(ram[1][13], ram[1][14])) - 32767;
    m.umValue = uint32_t(std::clamp<int64_t>(um, 0, UINT32_MAX));
    m.teachValue = ram[0][6];
    const int hardwareMode = ram[0][13];
    m.tol = hardwareMode == 1 || hardwareMode == 3 ? potTolerance : ram[0][7];
    const int upper = hardwareMode == 1 || hardwareMode == 3 ? m.tol : ram[0][7];
    const int lower = hardwareMode == 1 || hardwareMode == 3 ? m.tol : ram[0][8];
    m.instate = m.mvalue >= m.teachValue - lower && m.mvalue <= m.teachValue + upper ? 1 : 0;
    m.anaMax = anaMax;
    m.anaMin = anaMin;
    const Curve profile = videoProfile(true);
    m.videoMax = *std::max_element(profile.begin(), profile.end());
    // Edge steepness in converter steps per 16 pixels, jittering a little.
    const int steep =
        int(std::lround(0.8 * adcFullScale() * 16 / (virtualPixels(hardware) / 128.0)));
    if (m.edcnt >= 1) m.slopeL = uint16_t(steep + measurementCount % 5);
    if (m.edcnt >= 2) m.slopeR = uint16_t(steep + (measurementCount + 2) % 5);
    return m;
}

Measurement SensorModel::measure() {
    moveObject();
    ++measurementCount;
    Measurement m = snapshot();
    anaMax = envelopeStarted ? std::max(anaMax, m.mvalue) : m.mvalue;
    anaMin = envelopeStarted ? std::min(anaMin, m.mvalue) : m.mvalue;
    envelopeStarted = true;
    m.anaMax = anaMax;
    m.anaMin = anaMin;
    return m;
}

void SensorModel::moveObject() {
    // Turn round at 30 % and 70 % of the line; an object placed outside that
    // range by hand walks back into it.
    const double virt = virtualPixels(hardware);
    if (object.step > 0 && object.centre >= 0.7 * virt) object.step = -object.step;
    if (object.step < 0 && object.centre <= 0.3 * virt) object.step = -object.step;
    object.centre += object.step;
}

} // namespace qmsim
