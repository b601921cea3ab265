// JPEG through TurboJPEG: each call makes its own handle and destroys it before returning.
// The banded decode drives a JpegRowReader of its own with TurboJPEG's settings.
#include "JpegCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include <turbojpeg.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "JpegRowReader.h"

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

bool FitsInt(size_t value) {
    return value <= size_t(INT_MAX);
}

// Whether the stream holds an end-of-image marker (0xFF 0xD9) at all: one that does not can
// never decode without libjpeg's warning that the data ended early, so it fails without
// being decoded. Looked for at the end first, where a whole stream has it.
bool HasEndOfImage(const unsigned char* data, size_t size) {
    if (size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xD9)
        return true;
    for (const unsigned char* p = data; size >= 2;) {
        const void* found = std::memchr(p, 0xFF, size - 1);
        if (!found)
            return false;
        const unsigned char* marker = static_cast<const unsigned char*>(found);
        if (marker[1] == 0xD9)
            return true;
        size -= size_t(marker + 1 - p);
        p = marker + 1;
    }
    return false;
}

// TurboJPEG's choice of scale for a wanted size: the first of its factors (largest first)
// at which the stream is no larger than width × height.
bool ChooseScale(const JpegRowReader& reader, int32_t width, int32_t height,
                 JpegRowSettings* settings) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor& factor = factors[i];
        if (TJSCALED(reader.StreamWidth(), factor) <= width &&
            TJSCALED(reader.StreamHeight(), factor) <= height) {
            settings->scaleNum = unsigned(factor.num);
            settings->scaleDenom = unsigned(factor.denom);
            return true;
        }
    }
    return false;
}

// Copies a row of width pixels with their skipped bytes cleared; an aligned target is written
// around the cache, as the decoder writes its own aligned rows.
void StoreRowClearingSkipped(const unsigned char* from, unsigned char* to, size_t width) {
    size_t h = 0;
#if defined(__SSE2__)
    if ((reinterpret_cast<uintptr_t>(to) & 15) == 0) {
        // x86 is little-endian: the skipped byte is the top byte of each 32-bit pixel.
        const __m128i kept = _mm_set1_epi32(0x00FFFFFF);
        for (; h + 4 <= width; h += 4) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * h));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + 4 * h), _mm_and_si128(pixels, kept));
        }
    }
#endif
    for (; h < width; ++h) {
        std::memcpy(to + 4 * h, from + 4 * h, 3);
        to[4 * h + 3] = 0;
    }
}

void FinishStores() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Decodes in bands of the reader's scratch rows, each band copied into the pixels while it
// is still in the cache. A warning fails the decode only once every row is decoded, as
// TurboJPEG's decode goes on after one.
bool DecodeBands(const unsigned char* data, size_t size, int32_t width, int32_t height,
                 unsigned char* pixels, size_t rowBytes) {
    JpegRowReader reader;
    JpegRowSettings settings;
    if (!reader.Open(data, size, false) || !ChooseScale(reader, width, height, &settings) ||
        !reader.Start(settings))
        return false;
    int32_t outputHeight = reader.Height();
    size_t outputWidth = size_t(reader.Width());
    for (int32_t first = 0; first < outputHeight; first += reader.BandRows()) {
        int32_t count = std::min(reader.BandRows(), outputHeight - first);
        if (!reader.ReadRows(0, count))
            return false;
        for (int32_t i = 0; i < count; ++i)
            StoreRowClearingSkipped(reader.Row(i), pixels + size_t(first + i) * rowBytes,
                                    outputWidth);
    }
    FinishStores();
    return reader.Finish();
}

} // namespace

bool IsJpegData(const unsigned char* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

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

bool DecodeJpegInto(const unsigned char* data, size_t size, int32_t width, int32_t height,
                    unsigned char* pixels, size_t rowBytes) {
    if (!IsJpegData(data, size) || size > ULONG_MAX || !FitsInt(rowBytes))
        return false;
    TurboHandle handle(tjInitDecompress());
    return handle.Get() && tjDecompress2(handle.Get(), data, (unsigned long)size, pixels, width,
                                         int(rowBytes), height, TJPF_BGRX, 0) == 0;
}

bool DecodeJpegIntoClearingSkipped(const unsigned char* data, size_t size, int32_t width,
                                   int32_t height, unsigned char* pixels, size_t rowBytes) {
    if (!IsJpegData(data, size) || size > ULONG_MAX || width < 1 || height < 1 ||
        rowBytes < size_t(width) * cImagePixelBytes || !HasEndOfImage(data, size))
        return false;
    return DecodeBands(data, size, width, height, pixels, rowBytes);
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
    out->size = length;
    return true;
}
