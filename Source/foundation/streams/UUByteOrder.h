// The 16-bit markers that open typed data and name its byte order: "II" for little-endian
// data, "MM" for big-endian data, and the marker of the machine's own order.
#pragma once

#include <cstdint>

constexpr uint16_t cLittleEndianMarker = 0x4949; // the letters II
constexpr uint16_t cBigEndianMarker = 0x4D4D;    // the letters MM

constexpr bool cMachineIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// What WriteOrder puts in front of data written in the machine's own order.
constexpr uint16_t mNativeByteOrder =
    cMachineIsLittleEndian ? cLittleEndianMarker : cBigEndianMarker;
