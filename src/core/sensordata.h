// SPDX-License-Identifier: GPL-3.0-or-later
// What the sensor reports about itself and what it measures, as plain data:
// its geometry, the video and threshold arrays, and the live values of the
// latest measurement or recorder frame. The program computes none of the
// live values itself.
#pragma once

#include <array>
#include <cstdint>

struct LiveValues {
    uint16_t Ledge = 0;    // left edge, pixels
    uint16_t Redge = 0;    // right edge, pixels
    uint16_t Mvalue = 0;   // measured value, pixels
    uint32_t umValue = 0;  // measured value, micrometres
    uint16_t tol = 0;      // tolerance the sensor uses, pixels
    uint16_t edcnt = 0;    // number of edges found
    uint16_t mvstart = 0;  // with mvend, places the shadow of a single edge
    uint16_t mvend = 0;    //
    uint16_t slopeL = 0;   // left edge slope
    uint16_t anaMax = 0;   // maximum of the analogue output
    uint16_t anaMin = 0;   // minimum of the analogue output
    uint16_t instate = 0;  // decoded, not used
    uint16_t videoMax = 0; // decoded, not used
    uint16_t slopeR = 0;   // right edge slope
    uint16_t helpvar = 0;  // last word of a recorder frame, not used
};

struct SensorGeometry {
    uint16_t pixB = 1;            // first valid pixel position
    uint16_t pixE = 1024;         // last valid pixel position
    uint16_t ccdvirtpixel = 4096; // virtual (sub-)pixels of the CCD line
    uint16_t ADCMAX = 255;        // full scale of the video signal
    uint16_t hwtype = 80;         // hardware type as the sensor reports it
    uint16_t HWTYPE = 0;          // the program's hardware class
    // The hardware description as the sensor reported it.
    uint16_t ccdtype = 0;             // sensor type code
    uint16_t ccdmaxpixel = 0;         // not used by the program
    uint16_t ccdresolution = 0;       // not used by the program
    uint16_t pcbtype = 0;             // not used by the program
    uint16_t ccdsubpixel = 0;         // sub-pixels, for the X-FLASH transfer
    uint16_t ccdpixB = 0;             // not used by the program
    uint16_t ccdpixE = 0;             // not used by the program
    uint16_t softversion = 0;         // firmware version; 313 corrects the distance
    uint16_t adcmax = 0;              // video full scale as reported
    std::array<double, 256> xArray{}; // x positions of the 256 video samples
};

struct VideoArrays {
    std::array<uint16_t, 256> adcbuf{};      // intensity profile
    std::array<uint16_t, 256> thdArray{};    // fixed threshold line
    std::array<uint16_t, 256> thdArrayEE{};  // threshold curve stored in the sensor
    std::array<uint16_t, 256> thdArrayDYN{}; // dynamic threshold curve
};
