// Image sources read whole files into memory and decode on request; destinations encode in
// memory and write the file in one pass at finalisation.
#include "ImageIO.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ImagePixels.h"
#include "JpegCodec.h"
#include "PictCodec.h"

// Turns encoded bytes into reference-counted images, and images back into files. A source holds
// the raw bytes. An image made from it either owns a decoded block or, for a JPEG, holds a
// reference to the source until its pixels are wanted, so the caller may release the source first.
// DecodePending moves an image from the second state to the first. A destination is created, given
// one image and then finalised, which decodes if need be, encodes and writes. The counts are plain
// integers, so one object's references must not change on two threads at once.
const char kUTTypeJPEG[] = "public.jpeg";
const char kUTTypePICT[] = "com.apple.pict";

// Shared by its creator and the images still waiting to decode from it; the last release deletes
// it.
struct CGImageSource {
    size_t size = 0;
    // Not null once creation succeeds, even for empty data, because one byte is allocated then.
    std::unique_ptr<unsigned char[]> bytes;
    int32_t references = 1;
};

// While jpeg is set, pixels is empty; once decoded, jpeg is null and pixels holds the block. After
// a failed DecodePending both are empty.
struct CGImage {
    // Set at creation, so the size getters never cause a decode. For a reduced JPEG this is the
    // reduced size.
    int32_t width = 0;
    int32_t height = 0;
    ImagePixels pixels;            // empty until a pending JPEG is decoded
    CGImageSource* jpeg = nullptr; // a reference of its own while decoding is pending
    int32_t references = 1;
};

struct CGImageDestination {
    // Holds the constant's own address, so finalising can compare pointers instead of text.
    const char* type = nullptr; // one of the two constants
    char path[4096] = {};
    CGImageRef image = nullptr; // a reference of its own
};

namespace {

constexpr CGBitmapInfo cLayerLayout = kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst;

// The byte offsets of red, green and blue inside a 32-bit pixel of a layout; false for a
// layout without an alpha or skipped byte.
bool ChannelOffsets(CGBitmapInfo layout, int offsets[3]) {
    uint32_t alpha = layout & kCGBitmapAlphaInfoMask;
    uint32_t order = layout & kCGBitmapByteOrderMask;
    bool alphaFirst = alpha == kCGImageAlphaNoneSkipFirst || alpha == kCGImageAlphaFirst ||
                      alpha == kCGImageAlphaPremultipliedFirst;
    bool alphaLast = alpha == kCGImageAlphaNoneSkipLast || alpha == kCGImageAlphaLast ||
                     alpha == kCGImageAlphaPremultipliedLast;
    // Refuses layouts with no fourth byte to skip, alpha-only pixels and the 16-bit byte orders.
    if ((!alphaFirst && !alphaLast) ||
        (order != kCGBitmapByteOrderDefault && order != kCGBitmapByteOrder32Little &&
         order != kCGBitmapByteOrder32Big))
        return false;
    // Offsets in the big-endian reading of the word: A R G B or R G B A.
    int red = alphaFirst ? 1 : 0;
    // The default order is read as big-endian. Little-endian mirrors the offsets within the word:
    // with alpha first, red, green and blue go from 1, 2, 3 to 2, 1, 0; with alpha last, from 0,
    // 1, 2 to 3, 2, 1.
    bool little = order == kCGBitmapByteOrder32Little;
    for (int c = 0; c < 3; ++c)
        offsets[c] = little ? 3 - (red + c) : red + c;
    return true;
}

// The offsets are in the order red, green, blue, while the target starts with blue, so they are
// used backwards. The source's alpha is replaced by 0.
void CopyRow(const unsigned char* from, unsigned char* to, int32_t width, const int offsets[3]) {
    for (int32_t h = 0; h < width; ++h, from += 4, to += 4) {
        to[0] = from[offsets[2]];
        to[1] = from[offsets[1]];
        to[2] = from[offsets[0]];
        to[3] = 0;
    }
}

// Takes over the pixel block; if the image cannot be allocated, the block is freed with the
// parameter.
CGImageRef NewImage(ImagePixels pixels) {
    CGImage* image = new (std::nothrow) CGImage;
    if (!image)
        return nullptr;
    image->width = pixels.width;
    image->height = pixels.height;
    image->pixels = std::move(pixels);
    return image;
}

// An image that decodes the source's JPEG when its pixels are wanted, at full size or reduced
// to at least the given size.
CGImageRef NewPendingJpeg(CGImageSourceRef source, int32_t atLeastWidth = INT32_MAX,
                          int32_t atLeastHeight = INT32_MAX) {
    int32_t fullWidth = 0, fullHeight = 0, width = 0, height = 0;
    if (!ReadJpegSize(source->bytes.get(), source->size, 0, &fullWidth, &fullHeight))
        return nullptr;
    // With the default INT32_MAX bounds no scale is large enough to qualify, so the full size
    // stands.
    ReducedJpegSize(fullWidth, fullHeight, atLeastWidth, atLeastHeight, &width, &height);
    CGImage* image = new (std::nothrow) CGImage;
    if (!image)
        return nullptr;
    image->width = width;
    image->height = height;
    image->jpeg = source;
    // Counted only after the allocation has succeeded, so the failing returns above leave the
    // source's count unchanged.
    ++source->references;
    return image;
}

// Does nothing for an image that is not pending, since releasing a null source is allowed.
void ForgetSource(CGImage* image) {
    CGImageSourceRelease(image->jpeg);
    image->jpeg = nullptr;
}

// Decodes a pending JPEG into the image's own block; false when it cannot be decoded.
bool DecodePending(CGImage* image) {
    // Nothing is pending: the block is there unless an earlier decode failed.
    if (!image->jpeg)
        return image->pixels.bytes != nullptr;
    // Decoded into a local block, so that a failure leaves the image without half-filled pixels.
    ImagePixels pixels;
    bool decoded = AllocateImagePixels(&pixels, image->width, image->height, 0) &&
                   DecodeJpegInto(image->jpeg->bytes.get(), image->jpeg->size, image->width,
                                  image->height, pixels.bytes.get(), pixels.rowBytes);
    // The source is let go whether or not decoding worked, so a failed decode is not tried again
    // and later calls return false above.
    ForgetSource(image);
    if (decoded)
        image->pixels = std::move(pixels);
    return decoded;
}

bool ReadWholeFile(int fd, CGImageSource* source) {
    struct stat info;
    // Only regular files have a size that can be relied on for one allocation; pipes and devices
    // are refused.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        uint64_t(info.st_size) > uint64_t(SIZE_MAX / 2))
        return false;
    size_t size = size_t(info.st_size);
    source->bytes.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
    if (!source->bytes)
        return false;
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, source->bytes.get() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file became shorter after fstat, so the promised bytes cannot be
        // had.
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    // Set last, so size never counts bytes that were not read.
    source->size = size;
    return true;
}

bool WriteWholeFile(const char* path, const EncodedImage& encoded) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < encoded.size) {
        ssize_t put = write(fd, encoded.bytes.get() + done, encoded.size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // Leaves the loop rather than the function, so that the descriptor is still closed below.
        if (put <= 0)
            break;
        done += size_t(put);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    bool closed = close(fd) == 0;
    return closed && done == encoded.size;
}

} // namespace

// ---- Images ----

CGImageRef CGImageCreateWithPixels(size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bitsPerPixel, CGBitmapInfo layout,
                                   const unsigned char* firstRow, ptrdiff_t rowPitch) {
    int offsets[3];
    if (bitsPerComponent != 8 || bitsPerPixel != 32 || !firstRow ||
        !ChannelOffsets(layout, offsets))
        return nullptr;
    // PTRDIFF_MIN is ruled out first because negating it would overflow. The pitch is judged by
    // its magnitude: for a width of 100, both 400 and -400 pass and 399 does not. A zero side
    // passes here and is refused by AllocateImagePixels.
    if (width > size_t(cMaxImageSide) || height > size_t(cMaxImageSide) ||
        rowPitch == PTRDIFF_MIN ||
        uint64_t(rowPitch < 0 ? -rowPitch : rowPitch) < uint64_t(width) * 4)
        return nullptr;
    ImagePixels pixels;
    if (!AllocateImagePixels(&pixels, int64_t(width), int64_t(height), 0))
        return nullptr;
    // With a negative pitch, firstRow is the top row at the highest address and each step moves
    // down in memory.
    for (int32_t v = 0; v < pixels.height; ++v)
        CopyRow(firstRow + ptrdiff_t(v) * rowPitch, pixels.Row(v), pixels.width, offsets);
    return NewImage(std::move(pixels));
}

void CGImageRelease(CGImageRef image) {
    if (!image || --image->references != 0)
        return;
    // The image holds a bare pointer to the source, so deleting it alone would leak that
    // reference.
    ForgetSource(image);
    delete image;
}

size_t CGImageGetWidth(CGImageRef image) {
    return image ? size_t(image->width) : 0;
}
size_t CGImageGetHeight(CGImageRef image) {
    return image ? size_t(image->height) : 0;
}
size_t CGImageGetBitsPerComponent(CGImageRef image) {
    return image ? 8 : 0;
}
size_t CGImageGetBitsPerPixel(CGImageRef image) {
    return image ? 32 : 0;
}
// Rows carry no padding, which matches the rowBytes that AllocateImagePixels sets.
size_t CGImageGetBytesPerRow(CGImageRef image) {
    return image ? size_t(image->width) * cImagePixelBytes : 0;
}
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image) {
    return image ? kCGImageAlphaNoneSkipFirst : kCGImageAlphaNone;
}
CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image) {
    return image ? cLayerLayout : 0;
}
const unsigned char* CGImageGetPixelBytes(CGImageRef image) {
    return image && DecodePending(image) ? image->pixels.bytes.get() : nullptr;
}

bool CGImageCopyPixelBytes(CGImageRef image, unsigned char* pixels, size_t rowBytes) {
    if (!image || !pixels || rowBytes < size_t(image->width) * cImagePixelBytes)
        return false;
    // Decodes into the caller's memory without a block of the image's own. The image stays
    // pending, so another copy decodes again.
    if (image->jpeg) {
        bool decoded = DecodeJpegInto(image->jpeg->bytes.get(), image->jpeg->size, image->width,
                                      image->height, pixels, rowBytes);
        return decoded;
    }
    for (int32_t v = 0; v < image->height; ++v)
        std::memcpy(pixels + size_t(v) * rowBytes, image->pixels.Row(v), image->pixels.rowBytes);
    return true;
}

bool CGImageCopyPixelBytesClearingSkipped(CGImageRef image, unsigned char* pixels,
                                          size_t rowBytes) {
    if (!image || !pixels || rowBytes < size_t(image->width) * cImagePixelBytes)
        return false;
    if (image->jpeg)
        return DecodeJpegIntoClearingSkipped(image->jpeg->bytes.get(), image->jpeg->size,
                                             image->width, image->height, pixels, rowBytes);
    for (int32_t v = 0; v < image->height; ++v) {
        unsigned char* row = pixels + size_t(v) * rowBytes;
        std::memcpy(row, image->pixels.Row(v), image->pixels.rowBytes);
        // TurboJPEG leaves the fourth byte of its output undefined, so a block that DecodePending
        // filled may hold anything there.
        for (int32_t h = 0; h < image->width; ++h)
            row[size_t(h) * cImagePixelBytes + 3] = 0;
    }
    return true;
}

// ---- Image sources ----

CGImageSourceRef CGImageSourceCreateWithFile(const char* posixPath) {
    int fd = open(posixPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    CGImageSource* source = new (std::nothrow) CGImageSource;
    // Also false when the source could not be allocated; the descriptor is closed on every path,
    // and deleting null is harmless.
    bool read = source && ReadWholeFile(fd, source);
    close(fd);
    if (read)
        return source;
    delete source;
    return nullptr;
}

CGImageSourceRef CGImageSourceCreateWithData(const unsigned char* data, size_t size) {
    CGImageSource* source = new (std::nothrow) CGImageSource;
    if (!source)
        return nullptr;
    source->bytes.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
    if (!source->bytes) {
        delete source;
        return nullptr;
    }
    // With a size of 0, data may be null, which memcpy does not allow.
    if (size)
        std::memcpy(source->bytes.get(), data, size);
    source->size = size;
    return source;
}

void CGImageSourceRelease(CGImageSourceRef source) {
    if (source && --source->references == 0)
        delete source;
}

const char* CGImageSourceGetType(CGImageSourceRef source) {
    if (!source)
        return nullptr;
    if (IsJpegData(source->bytes.get(), source->size))
        return kUTTypeJPEG;
    if (IsPictData(source->bytes.get(), source->size))
        return kUTTypePICT;
    return nullptr;
}

size_t CGImageSourceGetCount(CGImageSourceRef source) {
    return CGImageSourceGetType(source) ? 1 : 0;
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index) {
    const char* type = CGImageSourceGetType(source);
    if (!type || index != 0)
        return nullptr;
    // Comparing addresses is enough, because CGImageSourceGetType returns the constants
    // themselves.
    if (type == kUTTypeJPEG)
        return NewPendingJpeg(source);
    ImagePixels pixels;
    if (!DecodePict(source->bytes.get(), source->size, 0, &pixels))
        return nullptr;
    return NewImage(std::move(pixels));
}

bool CGImageSourceGetImageSizeAtIndex(CGImageSourceRef source, size_t index, size_t* width,
                                      size_t* height) {
    const char* type = CGImageSourceGetType(source);
    if (!type || index != 0)
        return false;
    int32_t w = 0, h = 0;
    if (type == kUTTypeJPEG && !ReadJpegSize(source->bytes.get(), source->size, 0, &w, &h))
        return false;
    // Stays empty for a JPEG; for a PICT the decoded block is freed on return.
    ImagePixels pixels;
    if (type == kUTTypePICT && !DecodePict(source->bytes.get(), source->size, 0, &pixels))
        return false;
    *width = size_t(type == kUTTypeJPEG ? w : pixels.width);
    *height = size_t(type == kUTTypeJPEG ? h : pixels.height);
    return true;
}

CGImageRef CGImageSourceCreateThumbnailAtIndex(CGImageSourceRef source, size_t index,
                                               size_t atLeastWidth, size_t atLeastHeight) {
    // PICTs, unknown formats, a null source and other indexes take the ordinary path, which also
    // supplies the null results.
    if (CGImageSourceGetType(source) != kUTTypeJPEG || index != 0)
        return CGImageSourceCreateImageAtIndex(source, index);
    // Larger sizes would turn negative or wrap in int32_t; clamped, they simply ask for the full
    // size. For example, a 4000 × 3000 JPEG wanted at 900 × 600 is decoded at 1/4, as 1000 × 750,
    // because 1/8 gives only 500 × 375.
    auto clamp = [](size_t side) { return int32_t(side < size_t(INT32_MAX) ? side : INT32_MAX); };
    return NewPendingJpeg(source, clamp(atLeastWidth), clamp(atLeastHeight));
}

// ---- Image destinations ----

namespace {

// Maps the caller's text to the matching constant, so that the caller's string need not outlive
// the call.
const char* KnownType(const char* type) {
    if (type && std::strcmp(type, kUTTypeJPEG) == 0)
        return kUTTypeJPEG;
    if (type && std::strcmp(type, kUTTypePICT) == 0)
        return kUTTypePICT;
    return nullptr;
}

} // namespace

CGImageDestinationRef CGImageDestinationCreateWithFile(const char* posixPath, const char* type,
                                                       size_t count) {
    // The length test below leaves room for the terminating zero, which the strcpy relies on: at
    // most 4095 characters fit.
    const char* known = KnownType(type);
    if (!known || count != 1 || !posixPath ||
        std::strlen(posixPath) >= sizeof(CGImageDestination::path))
        return nullptr;
    CGImageDestination* destination = new (std::nothrow) CGImageDestination;
    if (!destination)
        return nullptr;
    destination->type = known;
    std::strcpy(destination->path, posixPath);
    return destination;
}

void CGImageDestinationAddImage(CGImageDestinationRef destination, CGImageRef image) {
    // A destination holds one image; a second one is ignored and the first stays.
    if (!destination || !image || destination->image)
        return;
    ++image->references;
    destination->image = image;
}

bool CGImageDestinationFinalize(CGImageDestinationRef destination) {
    // Decoding changes the shared image itself, so its other holders find the pixels ready
    // afterwards.
    if (!destination || !destination->image || !DecodePending(destination->image))
        return false;
    const ImagePixels& pixels = destination->image->pixels;
    EncodedImage encoded;
    bool made = destination->type == kUTTypeJPEG ? EncodeJpeg(pixels, &encoded)
                                                 : EncodePict(pixels, &encoded);
    // The file is opened, and so truncated, only after encoding has succeeded; a failed encode
    // leaves an existing file as it was.
    return made && WriteWholeFile(destination->path, encoded);
}

void CGImageDestinationRelease(CGImageDestinationRef destination) {
    if (!destination)
        return;
    // The image is null when none was added, which CGImageRelease accepts.
    CGImageRelease(destination->image);
    delete destination;
}
