// Reads the six-digit frame counter that the simulated camera draws at the top-left of each
// frame (5 × 7 digits in cells of height / 60 pixels, at least 2), from 32-bit XRGB pixels
// of a frame scaled by scale (1: full size). -1 when a digit cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame_counter {

constexpr uint8_t cDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};

inline bool IsLit(const uint32_t* pixels, size_t rowBytes, double x, double y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(
        reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * rowBytes);
    uint32_t pixel = row[size_t(x)];
    return ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) > 3 * 128;
}

// frameHeight: the camera's frame height; pixels start at the frame's top-left corner.
inline long Read(const uint32_t* pixels, size_t rowBytes, uint32_t frameHeight, double scale) {
    double cell = double(frameHeight / 60 < 2 ? 2 : frameHeight / 60) * scale;
    long number = 0;
    for (int digit = 0; digit < 6; ++digit) {
        uint8_t rows[7] = {};
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (IsLit(pixels, rowBytes, (1 + digit * 6 + c + 0.5) * cell, (1 + r + 0.5) * cell))
                    rows[r] |= uint8_t(1 << (4 - c));
        int found = -1;
        for (int d = 0; d < 10; ++d) {
            bool same = true;
            for (int r = 0; r < 7; ++r)
                same = same && rows[r] == cDigits[d][r];
            if (same)
                found = d;
        }
        if (found < 0)
            return -1;
        number = number * 10 + found;
    }
    return number;
}

} // namespace frame_counter
