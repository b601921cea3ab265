// UUFiller, which fills a box of a bitmap with one colour through a copy method; the only
// instance writes XRGB colours into RGBX bitmaps.
#pragma once

#include <cstdint>

#include "UUBitmap.h"
#include "UUCopyMethod.h"

template <class Method> class UUFiller {
public:
    using Colour = typename Method::SourcePixel;
    using D = typename Method::DestinationPixel;

    // Every pixel of the box, which must lie inside the bitmap's box; a box without rows
    // or columns writes nothing.
    void Fill(Colour colour, UUBitmap const& bitmap, UUBox const& box, Method const&) const {
        int32_t width = box.GetWidth();
        int32_t height = box.GetHeight();
        D pixel = UUConvertPixel<Colour, D>(colour);
        for (int32_t j = 0; j < height; ++j) {
            unsigned char* out = bitmap.GetPixelAddress(box.left, box.top + j);
            for (int32_t k = 0; k < width; ++k, out += D::cBytes)
                D::Store(out, pixel);
        }
    }
    void Fill(Colour colour, UUBitmap const& bitmap, UUBox const& box) const {
        Fill(colour, bitmap, box, Method());
    }
};
