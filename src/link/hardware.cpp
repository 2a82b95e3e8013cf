// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "core/codec.h"
#include "core/sensortype.h"

namespace {
constexpr int kSamples = 256;
} // namespace

// The eleven words at bytes 4 to 25 of the reply, in reply order.
void Session::takeHardwareDescription(const uint8_t* frame) {
    uint16_t* const fields[] = {&geometry.ccdtype, &geometry.ccdmaxpixel,  &geometry.ccdresolution,
                                &geometry.pcbtype, &geometry.ccdvirtpixel, &geometry.ccdsubpixel,
                                &geometry.ccdpixB, &geometry.ccdpixE,      &geometry.softversion,
                                &geometry.hwtype,  &geometry.adcmax};
    int offset = 4;
    for (uint16_t* field : fields) {
        *field = wordAt(frame, offset);
        offset += 2;
    }
}

// An unknown pixel count is drawn as a line of 1024 pixels.
void Session::setSamplePositions() {
    int step = positionStep(geometry.ccdvirtpixel);
    if (step == 0) {
        step = kFallbackStep;
        geometry.ccdvirtpixel = kFallbackPixels;
    }
    for (int i = 0; i < kSamples; ++i)
        geometry.xArray[i] = double(i) * step;
}

// A listed type code with an unknown hardware code keeps the previous
// sensor's window and class; only the type rules apply.
void Session::applyTypeGeometry() {
    if (const SensorTypeRow* row =
            sensorTypeRow(geometry.ccdtype, geometry.hwtype, geometry.softversion)) {
        geometry.pixB = 1;
        geometry.pixE = geometry.ccdvirtpixel;
        geometry.HWTYPE = row->HWTYPE;
        // Some types read their stored threshold from a fixed place.
        if (row->thresholdSource != 0) thresholdSource = row->thresholdSource;
    }
    geometry.ADCMAX = typeRules(geometry.ccdtype, geometry.adcmax).ADCMAX;
}

int Session::GetHARDWAREInfo() {
    // A failed write is not reported separately: the wait runs into the time-out.
    if (exchange({CmdHardware}, {RX_NONE}) != RX_ANSWER) return 0;
    const uint8_t* frame = line.readBuffer.data();
    // Only the answer to this request describes the sensor: a stale or wrong
    // reply leaves the geometry of the last identified sensor alone.
    if (wordAt(frame, 2) != CmdHardware) return 0;
    takeHardwareDescription(frame);
    // The video graph's axis keeps the reported count until the video view
    // sets it again.
    const uint16_t reportedPixels = geometry.ccdvirtpixel;
    setSamplePositions();
    applyTypeGeometry();
    emit sensorIdentified(reportedPixels);
    return 1;
}
