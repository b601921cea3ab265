// JPEG compression with one TurboJPEG compressor kept for the process (the layer runs on
// the main thread) and output written into the caller's buffer or a reused vector.
#include "ImageCompression.h"

#include <turbojpeg.h>

namespace {

// Turns 32-bit world pixels and camera YUYV frames into JPEG streams. GetMaxCompressionSize and
// CompressImage check a request with the same CheckRequest; the first gives the buffer size that
// the second relies on, because it forbids TurboJPEG to reallocate. The other two entry points let
// TurboJPEG allocate the stream, then copy it into the caller's vector. They all share this one
// handle, created on first use and guarded by no lock, so calls must not overlap.
tjhandle Compressor() {
    static tjhandle handle = tjInitCompress();
    return handle;
}

bool IsJpegCodec(CodecType codec) {
    return codec == kJPEGCodecType || codec == kMotionJPEGACodecType;
}

int32_t Width(const Rect& box) {
    return int32_t(box.right) - box.left;
}

int32_t Height(const Rect& box) {
    return int32_t(box.bottom) - box.top;
}

// Bounds inside the world's pixels of a world of 32-bit pixels.
bool BoundsFit(const GWorld* world, const Rect* bounds) {
    if (!world || !bounds || !world->baseAddress || world->pixelFormat != k32BGRAPixelFormat)
        return false;
    // Both rectangles are in the world's own coordinates, which need not start at 0. Bounds that
    // are empty or inverted fail the first two tests.
    const Rect& all = world->bounds;
    return Width(*bounds) > 0 && Height(*bounds) > 0 && bounds->left >= all.left &&
           bounds->top >= all.top && bounds->right <= all.right && bounds->bottom <= all.bottom &&
           world->rowBytes >= Width(all) * 4;
}

// The codec is checked first, so a wrong codec with bad bounds reports noCodecErr.
OSErr CheckRequest(const GWorld* world, const Rect* bounds, CodecType codec) {
    if (!IsJpegCodec(codec))
        return noCodecErr;
    return BoundsFit(world, bounds) ? OSErr(noErr) : OSErr(paramErr);
}

// Needs bounds that passed BoundsFit, since a negative difference would become a huge size_t. With
// world origin top 10, left 20 and 400 bytes a row, bounds at top 12, left 25 start at byte 2 *
// 400 + 5 * 4 = 820.
const unsigned char* FirstPixel(const GWorld* world, const Rect& bounds) {
    const auto* base = static_cast<const unsigned char*>(world->baseAddress);
    return base + size_t(bounds.top - world->bounds.top) * size_t(world->rowBytes) +
           size_t(bounds.left - world->bounds.left) * 4;
}

// Compresses into out, which TurboJPEG may grow; its bytes are then copied once.
bool CompressTo(const unsigned char* pixels, int32_t width, int32_t height, size_t rowBytes,
                int quality, std::vector<unsigned char>* out) {
    // A null stream makes TurboJPEG allocate the buffer itself, which is why tjFree must release
    // it on success and failure alike.
    unsigned char* stream = nullptr;
    unsigned long length = 0;
    int failed = tjCompress2(Compressor(), pixels, width, int(rowBytes), height, TJPF_BGRX, &stream,
                             &length, TJSAMP_420, quality, TJFLAG_FASTDCT);
    // On failure out keeps its earlier bytes.
    if (failed == 0)
        out->assign(stream, stream + length);
    tjFree(stream);
    return failed == 0;
}

} // namespace

PixMapHandle GetGWorldPixMap(GWorld* world) {
    return world;
}

bool LockPixels(PixMapHandle pixels) {
    return pixels != nullptr;
}

void UnlockPixels(PixMapHandle) {}

int JpegQualityOfCodecQuality(CodecQ quality) {
    // Values between two steps take the lower one: 0x250 gives 85, and 0x2FF does too.
    if (quality >= 0x3FF)
        return 100;
    if (quality >= 0x300)
        return 95;
    if (quality >= 0x200)
        return 85;
    return quality >= 0x100 ? 70 : 50;
}

OSErr GetMaxCompressionSize(PixMapHandle source, const Rect* bounds, int16_t, CodecQ,
                            CodecType codec, CompressorComponent, int32_t* size) {
    *size = 0;
    if (OSErr error = CheckRequest(source, bounds, codec); error != noErr)
        return error;
    unsigned long most = tjBufSize(Width(*bounds), Height(*bounds), TJSAMP_420);
    // tjBufSize signals failure with -1 as an unsigned long; the second test keeps the result
    // within int32_t.
    if (most == static_cast<unsigned long>(-1) || most > 0x7FFFFFFFul)
        return paramErr;
    *size = int32_t(most);
    return noErr;
}

OSErr CompressImage(PixMapHandle source, const Rect* bounds, CodecQ quality, CodecType codec,
                    ImageDescriptionHandle description, char* data) {
    if (OSErr error = CheckRequest(source, bounds, codec); error != noErr)
        return error;
    if (!description || !*description || !data)
        return paramErr;
    auto* stream = reinterpret_cast<unsigned char*>(data);
    // On entry length states the room in data, by the same formula as GetMaxCompressionSize; on
    // return it holds the stream's real length.
    unsigned long length = tjBufSize(Width(*bounds), Height(*bounds), TJSAMP_420);
    // The stride is that of the whole world, not of bounds, so a part of a wider image is read row
    // by row. TJFLAG_NOREALLOC keeps stream pointing at data, where the caller expects the result.
    if (tjCompress2(Compressor(), FirstPixel(source, *bounds), Width(*bounds), source->rowBytes,
                    Height(*bounds), TJPF_BGRX, &stream, &length, TJSAMP_420,
                    JpegQualityOfCodecQuality(quality), TJFLAG_NOREALLOC | TJFLAG_FASTDCT) != 0)
        return memFullErr;
    // Filled in only after success, when the length is known.
    ImageDescription& made = **description;
    made = ImageDescription{
        int32_t(sizeof(ImageDescription)), codec,           int16_t(Width(*bounds)),
        int16_t(Height(*bounds)),          int32_t(length), 24};
    return noErr;
}

bool CompressBGRXToJpeg(const unsigned char* pixels, int32_t width, int32_t height, size_t rowBytes,
                        int quality, std::vector<unsigned char>* out) {
    if (!pixels || width < 1 || height < 1 || rowBytes < size_t(width) * 4)
        return false;
    return CompressTo(pixels, width, height, rowBytes, quality, out);
}

// Camera YUYV is studio range (luma 16-235, chroma 16-240), a JPEG stream full range: the
// planes are stretched on the way, so colours keep their strength.
struct RangeTables {
    unsigned char luma[256];
    unsigned char chroma[256];
    RangeTables() {
        for (int v = 0; v < 256; ++v) {
            // Luma 16 becomes 0, 235 becomes 255, and 126 becomes 110 * 255 / 219 = 128.08, stored
            // as 128. Chroma is stretched around its neutral 128, which stays 128.
            luma[v] = Clamp((v - 16) * 255 / 219.0);
            chroma[v] = Clamp((v - 128) * 255 / 224.0 + 128);
        }
    }
    static unsigned char Clamp(double v) {
        // Limits come before the cast because converting an out-of-range double is undefined;
        // adding 0.5 rounds, as the cast itself truncates.
        return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
    }
};

bool CompressYUYVToJpeg(const unsigned char* yuyv, size_t size, int32_t width, int32_t height,
                        int quality, std::vector<unsigned char>* out) {
    if (!yuyv || width < 2 || height < 1 || width % 2 != 0 ||
        size < size_t(width) * size_t(height) * 2)
        return false;
    const size_t pixels = size_t(width) * size_t(height);
    // One buffer holds all the luma, then U, then V, at two bytes a pixel. A 4 × 2 frame has 8
    // luma bytes, U at offset 8 and V at offset 12, 16 in all.
    std::vector<unsigned char> planes(pixels * 2);
    unsigned char* y = planes.data();
    unsigned char* u = y + pixels;
    unsigned char* v = u + pixels / 2;
    static const RangeTables range;
    // Rows are packed and the width is even, so no pair spans two rows and the frame can be read
    // as one run. Each four bytes hold luma, U, luma, V: two pixels sharing one chroma sample.
    for (size_t pair = 0; pair < pixels / 2; ++pair) {
        const unsigned char* in = yuyv + pair * 4;
        y[pair * 2] = range.luma[in[0]];
        u[pair] = range.chroma[in[1]];
        y[pair * 2 + 1] = range.luma[in[2]];
        v[pair] = range.chroma[in[3]];
    }
    const unsigned char* sources[3] = {y, u, v};
    // Chroma planes are half as wide but of full height, which is the layout TJSAMP_422 tells
    // TurboJPEG to expect.
    int strides[3] = {width, width / 2, width / 2};
    unsigned char* stream = nullptr;
    unsigned long length = 0;
    int failed = tjCompressFromYUVPlanes(Compressor(), sources, width, strides, height, TJSAMP_422,
                                         &stream, &length, quality, TJFLAG_FASTDCT);
    if (failed == 0)
        out->assign(stream, stream + length);
    tjFree(stream);
    return failed == 0;
}
