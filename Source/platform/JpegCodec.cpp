// JPEG through TurboJPEG: each call makes its own handle and destroys it before returning.
#include "JpegCodec.h"

#include <climits>
#include <new>

#include <turbojpeg.h>

namespace {

constexpr int cJpegQuality = 95;

// Destroys a TurboJPEG handle when the scope ends.
class TurboHandle {
public:
    explicit TurboHandle(tjhandle handle) : mHandle(handle) {}
    ~TurboHandle() {
        if (mHandle)
            tjDestroy(mHandle);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
    tjhandle Get() const { return mHandle; }

private:
    tjhandle mHandle;
};

// TurboJPEG takes the row pitch as an int, so both casts of rowBytes rely on this test.
bool FitsInt(size_t value) {
    return value <= size_t(INT_MAX);
}

} // namespace

// The size test comes first, so a block shorter than three bytes is never read.
bool IsJpegData(const unsigned char* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Parses only the header, without decoding pixels, and writes width and height only on success.
// The ULONG_MAX test matters where unsigned long is narrower than size_t, since the cast below
// would cut the size short.
bool ReadJpegSize(const unsigned char* data, size_t size, uint64_t maxPixels, int32_t* width,
                  int32_t* height) {
    if (!IsJpegData(data, size) || size > ULONG_MAX)
        return false;
    TurboHandle handle(tjInitDecompress());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (!handle.Get() || tjDecompressHeader3(handle.Get(), data, (unsigned long)size, &w, &h,
                                             &subsampling, &colorspace) != 0)
        return false;
    if (!ImageSizeAcceptable(w, h, maxPixels))
        return false;
    *width = w;
    *height = h;
    return true;
}

void ReducedJpegSize(int32_t width, int32_t height, int32_t atLeastWidth, int32_t atLeastHeight,
                     int32_t* reducedWidth, int32_t* reducedHeight) {
    *reducedWidth = width;
    *reducedHeight = height;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // Starts from full size and keeps the smallest area that still covers both minimums; factors
    // above 1 are passed over. For 1000x800 with at least 300x200, 3/8 gives 375x300 and
    // qualifies, while 1/4 gives 250x200, which is too narrow. With no fitting factor, or no
    // factor list, the full size stands.
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor& factor = factors[i];
        int32_t w = TJSCALED(width, factor), h = TJSCALED(height, factor);
        if (factor.num <= factor.denom && w >= atLeastWidth && h >= atLeastHeight &&
            int64_t(w) * h < int64_t(*reducedWidth) * *reducedHeight) {
            *reducedWidth = w;
            *reducedHeight = h;
        }
    }
}

// pixels must hold height rows of rowBytes each. When width and height are smaller than the stored
// image, TurboJPEG scales down to fit, so a size from ReducedJpegSize can be passed here.
bool DecodeJpegInto(const unsigned char* data, size_t size, int32_t width, int32_t height,
                    unsigned char* pixels, size_t rowBytes) {
    if (!IsJpegData(data, size) || size > ULONG_MAX || !FitsInt(rowBytes))
        return false;
    TurboHandle handle(tjInitDecompress());
    return handle.Get() && tjDecompress2(handle.Get(), data, (unsigned long)size, pixels, width,
                                         int(rowBytes), height, TJPF_BGRX, 0) == 0;
}

bool DecodeJpeg(const unsigned char* data, size_t size, uint64_t maxPixels, ImagePixels* out) {
    *out = ImagePixels();
    int32_t width = 0, height = 0;
    ImagePixels pixels;
    if (!ReadJpegSize(data, size, maxPixels, &width, &height) ||
        !AllocateImagePixels(&pixels, width, height, maxPixels) ||
        !DecodeJpegInto(data, size, width, height, pixels.bytes.get(), pixels.rowBytes))
        return false;
    *out = std::move(pixels);
    return true;
}

bool EncodeJpeg(const ImagePixels& pixels, EncodedImage* out) {
    *out = EncodedImage();
    if (!pixels.bytes || !FitsInt(pixels.rowBytes))
        return false;
    // The worst-case size for these dimensions, so the output fits in one buffer. TJFLAG_NOREALLOC
    // below depends on that: the memory comes from new[], which TurboJPEG must not reallocate.
    unsigned long capacity = tjBufSize(pixels.width, pixels.height, TJSAMP_444);
    if (capacity == (unsigned long)-1)
        return false;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[capacity]);
    TurboHandle handle(tjInitCompress());
    if (!buffer || !handle.Get())
        return false;
    unsigned char* target = buffer.get();
    unsigned long length = capacity;
    if (tjCompress2(handle.Get(), pixels.bytes.get(), pixels.width, int(pixels.rowBytes),
                    pixels.height, TJPF_BGRX, &target, &length, TJSAMP_444, cJpegQuality,
                    TJFLAG_NOREALLOC) != 0)
        return false;
    out->bytes = std::move(buffer);
    // Only length bytes are JPEG data; the block itself keeps its full worst-case capacity.
    out->size = length;
    return true;
}
