// The QuickDraw picture reader's canvas: the white block of the picture's frame, made at the
// first drawing, and decoded bitmaps drawn onto it, clipped and scaled to nearest pixels. No
// library backs it.
#include "PictCodecReaderInternal.h"

#include <algorithm>
#include <cstring>

namespace PictCodecReaderInternal {

namespace {

bool PrepareCanvas(Canvas& canvas) {
    if (canvas.pixels.bytes)
        return true;
    if (!AllocateImagePixels(&canvas.pixels, canvas.frame.Width(), canvas.frame.Height(),
                             canvas.maxPixels))
        return false;
    FillImagePixels(canvas.pixels, cWhite);
    return true;
}

// The source coordinate that a destination offset maps to when a span of sourceLength is
// drawn over destinationLength (nearest pixel).
int64_t ScaledOffset(int64_t offset, int64_t sourceLength, int64_t destinationLength) {
    return offset * sourceLength / destinationLength;
}

} // namespace

bool DrawImage(Canvas& canvas, const ImagePixels& image, const Box& bounds, Box source,
               const Box& destination) {
    if (!PrepareCanvas(canvas))
        return false;
    source.top = std::max(source.top, bounds.top);
    source.left = std::max(source.left, bounds.left);
    source.bottom = std::min(source.bottom, bounds.bottom);
    source.right = std::min(source.right, bounds.right);
    if (source.IsEmpty() || destination.IsEmpty())
        return true;
    const Box& frame = canvas.frame;
    bool unscaled =
        source.Width() == destination.Width() && source.Height() == destination.Height();
    for (int64_t y = std::max(destination.top, frame.top);
         y < std::min(destination.bottom, frame.bottom); ++y) {
        int64_t sy = source.top - bounds.top +
                     ScaledOffset(y - destination.top, source.Height(), destination.Height());
        int64_t first = std::max(destination.left, frame.left);
        int64_t last = std::min(destination.right, frame.right);
        unsigned char* to =
            canvas.pixels.Pixel(int32_t(first - frame.left), int32_t(y - frame.top));
        for (int64_t x = first; x < last; ++x, to += cImagePixelBytes) {
            int64_t offset = x - destination.left;
            int64_t sx =
                source.left - bounds.left +
                (unscaled ? offset : ScaledOffset(offset, source.Width(), destination.Width()));
            std::memcpy(to, image.Pixel(int32_t(sx), int32_t(sy)), cImagePixelBytes);
            to[3] = 0;
        }
    }
    return true;
}

} // namespace PictCodecReaderInternal
