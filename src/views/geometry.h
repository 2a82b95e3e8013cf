// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of the connected sensor, set by the hardware identification,
// and the video and threshold arrays drawn by the video view.
#pragma once

#include <array>
#include <cstdint>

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
extern SensorGeometry geo;

struct VideoArrays {
    std::array<uint16_t, 256> adcbuf{};      // intensity profile
    std::array<uint16_t, 256> thdArray{};    // fixed threshold line
    std::array<uint16_t, 256> thdArrayEE{};  // threshold curve stored in the sensor
    std::array<uint16_t, 256> thdArrayDYN{}; // dynamic threshold curve
};
extern VideoArrays video;

// Defaults; the threshold lines follow Video-Thd-Fix percent of ADCMAX.
void resetGeometry();
void resetVideoArrays(uint16_t videoThdFix);
