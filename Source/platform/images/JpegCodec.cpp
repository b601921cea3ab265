// JPEG through TurboJPEG: each call makes its own handle and destroys it before returning.
// The banded decode drives libjpeg's decompressor with TurboJPEG's settings.
#include "JpegCodec.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <turbojpeg.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A band's rows are decoded into a scratch block small enough to stay in the first- or
// second-level cache (one row when a row is larger), placed 4 bytes past a 16-byte boundary:
// libjpeg-turbo writes aligned rows with stores that bypass the cache, which would send
// every band to memory and back.
constexpr size_t cBandBytes = 64 * 1024;
constexpr JDIMENSION cMaxBandRows = 64;
constexpr size_t cScratchOffset = 4;

size_t ScratchBytes(int32_t width) {
    return std::max(cBandBytes, size_t(width) * cImagePixelBytes) + cScratchOffset + 16;
}

// The decompressor's errors jump back to the decode; its warnings are remembered, since they
// count as failures as they do in TurboJPEG's decode; nothing is printed.
struct BandErrors {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    bool warned;
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<BandErrors*>(info->err)->exit, 1);
}

void RememberWarning(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    BandErrors* errors = reinterpret_cast<BandErrors*>(info->err);
    errors->warned = true;
    ++errors->manager.num_warnings;
}

void PrintNothing(j_common_ptr) {}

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
bool ChooseScale(jpeg_decompress_struct* info, int32_t width, int32_t height) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor& factor = factors[i];
        if (TJSCALED(int(info->image_width), factor) <= width &&
            TJSCALED(int(info->image_height), factor) <= height) {
            info->scale_num = unsigned(factor.num);
            info->scale_denom = unsigned(factor.denom);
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

// The decode itself, between the error manager's jump point and the decompressor's
// destruction; it holds nothing that a jump out of it would have to destroy. scratch holds
// ScratchBytes(width).
bool DecodeBands(jpeg_decompress_struct* info, const unsigned char* data, size_t size,
                 int32_t width, int32_t height, unsigned char* pixels, size_t rowBytes,
                 unsigned char* scratch) {
    jpeg_mem_src(info, data, (unsigned long)size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    info->out_color_space = JCS_EXT_BGRX;
    if (!ChooseScale(info, width, height))
        return false;
    jpeg_start_decompress(info);
    size_t scratchRowBytes = size_t(info->output_width) * cImagePixelBytes;
    JDIMENSION bandRows =
        JDIMENSION(std::clamp<size_t>(cBandBytes / scratchRowBytes, 1, cMaxBandRows));
    unsigned char* band =
        scratch + (16 - (reinterpret_cast<uintptr_t>(scratch) & 15)) + cScratchOffset;
    JSAMPROW rows[cMaxBandRows];
    for (JDIMENSION i = 0; i < bandRows; ++i)
        rows[i] = band + size_t(i) * scratchRowBytes;
    while (info->output_scanline < info->output_height) {
        JDIMENSION first = info->output_scanline;
        JDIMENSION count = std::min(bandRows, info->output_height - first);
        for (JDIMENSION done = 0; done < count;) {
            JDIMENSION got = jpeg_read_scanlines(info, rows + done, count - done);
            if (got == 0)
                return false;
            done += got;
        }
        for (JDIMENSION i = 0; i < count; ++i)
            StoreRowClearingSkipped(rows[i], pixels + size_t(first + i) * rowBytes,
                                    info->output_width);
    }
    FinishStores();
    jpeg_finish_decompress(info);
    return true;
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
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    BandErrors errors;
    std::memset(&errors, 0, sizeof errors);
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ExitOnError;
    errors.manager.emit_message = RememberWarning;
    errors.manager.output_message = PrintNothing;
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[ScratchBytes(width)]);
    if (!scratch)
        return false;
    volatile bool decoded = false;
    if (setjmp(errors.exit) == 0) {
        jpeg_create_decompress(&info);
        decoded = DecodeBands(&info, data, size, width, height, pixels, rowBytes, scratch.get());
    }
    jpeg_destroy_decompress(&info);
    return decoded && !errors.warned;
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
