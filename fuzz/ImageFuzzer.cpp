// Feeds arbitrary bytes to the still-image decoders, JPEG (at full size and at the smallest
// reduced scale, as thumbnails decode, whole and in bands) and PICT, with a pixel limit of
// about a megapixel so that a tiny file naming a huge frame is refused instead of filling
// gigabytes.
#include <cstddef>
#include <cstdint>

#include "ImagePixels.h"
#include "JpegCodec.h"
#include "PictCodec.h"

namespace {

constexpr uint64_t cMaxPixels = 1u << 20;

void DecodeReducedJpeg(const uint8_t* data, size_t size) {
    int32_t width = 0, height = 0, reducedWidth = 0, reducedHeight = 0;
    if (!ReadJpegSize(data, size, cMaxPixels, &width, &height))
        return;
    ReducedJpegSize(width, height, 1, 1, &reducedWidth, &reducedHeight);
    ImagePixels reduced;
    if (!AllocateImagePixels(&reduced, reducedWidth, reducedHeight, cMaxPixels))
        return;
    DecodeJpegInto(data, size, reducedWidth, reducedHeight, reduced.bytes.get(), reduced.rowBytes);
    DecodeJpegIntoClearingSkipped(data, size, reducedWidth, reducedHeight, reduced.bytes.get(),
                                  reduced.rowBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImagePixels pixels;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        DecodeJpeg(data, size, cMaxPixels, &pixels);
        DecodeReducedJpeg(data, size);
    } else {
        DecodePict(data, size, cMaxPixels, &pixels);
    }
    return 0;
}
