// SPDX-License-Identifier: GPL-3.0-or-later
#include "hardware.h"

#include "connection.h"
#include "core/codec.h"
#include "core/sensortype.h"
#include "frames.h"
#include "hooks.h"
#include "sensorstate.h"

namespace {

constexpr int kSamples = 256;

// The eleven words at bytes 4 to 25 of the reply, in reply order.
void takeHardwareDescription(const uint8_t* frame) {
    uint16_t* const fields[] = {&geo.ccdtype, &geo.ccdmaxpixel,  &geo.ccdresolution,
                                &geo.pcbtype, &geo.ccdvirtpixel, &geo.ccdsubpixel,
                                &geo.ccdpixB, &geo.ccdpixE,      &geo.softversion,
                                &geo.hwtype,  &geo.adcmax};
    int offset = 4;
    for (uint16_t* field : fields) {
        *field = wordAt(frame, offset);
        offset += 2;
    }
}

// An unknown pixel count is drawn as a line of 1024 pixels.
void setSamplePositions() {
    int step = positionStep(geo.ccdvirtpixel);
    if (step == 0) {
        step = kFallbackStep;
        geo.ccdvirtpixel = kFallbackPixels;
    }
    for (int i = 0; i < kSamples; ++i)
        geo.xArray[i] = double(i) * step;
}

// A listed type code with an unknown hardware code keeps the previous
// sensor's window and class; only the type rules apply.
void applyTypeGeometry() {
    if (const SensorTypeRow* row = sensorTypeRow(geo.ccdtype, geo.hwtype, geo.softversion)) {
        geo.pixB = 1;
        geo.pixE = geo.ccdvirtpixel;
        geo.HWTYPE = row->HWTYPE;
    }
    geo.ADCMAX = typeRules(geo.ccdtype, geo.adcmax).ADCMAX;
}

} // namespace

int GetHARDWAREInfo() {
    writeRequest(conn.rs232port, CmdHardware, 0);
    // A failed write is not reported separately: the wait runs into the time-out.
    if (WaitRxFull() != RX_ANSWER) return 0;
    const uint8_t* frame = lnk.szReadBuf.data();
    // Only the answer to this request describes the sensor: a stale or wrong
    // reply leaves the geometry of the last identified sensor alone.
    if (wordAt(frame, 2) != CmdHardware) return 0;
    takeHardwareDescription(frame);
    // The video graph's axis keeps the reported count until the video view
    // sets it again.
    const uint16_t reportedPixels = geo.ccdvirtpixel;
    setSamplePositions();
    applyTypeGeometry();
    if (linkHooks.sensorIdentified) linkHooks.sensorIdentified(reportedPixels);
    return 1;
}
