// Feeds arbitrary bytes to the still-image decoders, JPEG and PICT, with a pixel limit of
// about a megapixel so that a tiny file naming a huge frame is refused instead of filling
// gigabytes.
#include <cstddef>
#include <cstdint>

#include "ImagePixels.h"
#include "JpegCodec.h"
#include "PictCodec.h"

namespace {
constexpr uint64_t cMaxPixels = 1u << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImagePixels pixels;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        DecodeJpeg(data, size, cMaxPixels, &pixels);
    else
        DecodePict(data, size, cMaxPixels, &pixels);
    return 0;
}
