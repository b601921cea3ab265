// Helpers for tests that draw into an offscreen and read its pixels back: making one,
// reading a pixel, and comparing an area with a mask of characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MM2DOffscreen.h"
#include "UUPalette.h"

inline UUOwned<MM2DOffscreen> MakeOffscreen(UUBoxBase<> box) {
    return MM2DOffscreen::Create(32, box, box, UUPalette());
}

inline std::string BoxText(UUBoxBase<> const& b) {
    return "(" + std::to_string(b.top) + ", " + std::to_string(b.left) + ", " +
           std::to_string(b.bottom) + ", " + std::to_string(b.right) + ")";
}

// The pixel at pixel column h and row v counted from the top-left pixel, whatever the
// origin.
inline uint32_t PixelAt(MM2DOffscreen& offscreen, int32_t h, int32_t v) {
    UUBitmap bitmap;
    offscreen.FillInUnclippedBitmap(&bitmap);
    return UUPixelFormat_XRGB::Load(
               bitmap.GetPixelAddress(bitmap.GetLeft() + h, bitmap.GetTop() + v))
        .value;
}

// Each mask row is one pixel row from (left, top): '#' the colour, '.' untouched (0), '?'
// either (a pixel on an anti-aliased edge, which must still be opaque).
inline void ExpectMask(MM2DOffscreen& offscreen, int32_t left, int32_t top,
                       std::vector<std::string> const& mask, uint32_t colour) {
    for (size_t row = 0; row < mask.size(); ++row)
        for (size_t column = 0; column < mask[row].size(); ++column) {
            uint32_t pixel = PixelAt(offscreen, left + int32_t(column), top + int32_t(row));
            char expected = mask[row][column];
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            EXPECT_EQ(pixel >> 24, 0u);
            if (expected == '#') {
                EXPECT_EQ(pixel, colour);
            } else if (expected == '.') {
                EXPECT_EQ(pixel, 0u);
            }
        }
}
