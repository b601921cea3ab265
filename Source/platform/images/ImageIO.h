// Stands in for ImageIO's image sources and destinations and the Core Graphics image they
// hand over: files and memory are recognised by their content (JPEG or PICT), decoded into
// an image of 32-bit pixels, and images are written as JPEG (libjpeg-turbo's TurboJPEG, at
// quality 95 with 4:4:4 chroma) or as PICT (the layer's own codec). Sources take a POSIX
// path in place of a file URL.
#pragma once

#include <cstddef>
#include <cstdint>

struct CGImage;
struct CGImageSource;
struct CGImageDestination;
using CGImageRef = CGImage*;
using CGImageSourceRef = CGImageSource*;
using CGImageDestinationRef = CGImageDestination*;

// The uniform type identifiers of the two formats; a type is compared by its text.
extern const char kUTTypeJPEG[];
extern const char kUTTypePICT[];

enum CGImageAlphaInfo : uint32_t {
    kCGImageAlphaNone = 0,
    kCGImageAlphaPremultipliedLast = 1,
    kCGImageAlphaPremultipliedFirst = 2,
    kCGImageAlphaLast = 3,
    kCGImageAlphaFirst = 4,
    kCGImageAlphaNoneSkipLast = 5,
    kCGImageAlphaNoneSkipFirst = 6,
    kCGImageAlphaOnly = 7,
};

using CGBitmapInfo = uint32_t;
enum : CGBitmapInfo {
    kCGBitmapAlphaInfoMask = 0x1F,
    kCGBitmapByteOrderMask = 0x7000,
    kCGBitmapByteOrderDefault = 0,
    kCGBitmapByteOrder32Little = 2 << 12,
    kCGBitmapByteOrder32Big = 4 << 12,
};

// ---- Images ----

// A new image of width × height 32-bit pixels with 8 bits per component, copied once, row by
// row, from firstRow at rowPitch bytes per row (negative for rows that run upwards in
// memory). The layout names which byte of each pixel is skipped or alpha: alpha first or
// last, with 32-bit little-endian or big-endian (default) order; alpha is not kept. Null for
// any other layout, sizes from 1 to 32767 exceeded, or too little memory.
CGImageRef CGImageCreateWithPixels(size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bitsPerPixel, CGBitmapInfo layout,
                                   const unsigned char* firstRow, ptrdiff_t rowPitch);
void CGImageRelease(CGImageRef image); // null does nothing

size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
size_t CGImageGetBitsPerComponent(CGImageRef image);
size_t CGImageGetBitsPerPixel(CGImageRef image);
size_t CGImageGetBytesPerRow(CGImageRef image);
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
// The pixels, top row first at CGImageGetBytesPerRow: every image of this layer is 32-bit
// little-endian with the first (most significant) byte skipped, so the bytes of a pixel
// are blue, green, red and an unused byte. Stands in for the image's data provider. A JPEG
// image from a source is decoded at the first call; null when that decoding fails.
const unsigned char* CGImageGetPixelBytes(CGImageRef image);
// Copies the pixels, in the same layout, into caller memory of rowBytes per row (at least
// 4 × width): the stand-in for drawing the image into a bitmap context over that memory. A
// JPEG image not yet decoded is decoded straight into it. False for a null image, too few
// row bytes, or a decoding that fails.
bool CGImageCopyPixelBytes(CGImageRef image, unsigned char* pixels, size_t rowBytes);
// As CGImageCopyPixelBytes, with the skipped byte of every pixel 0. A pending JPEG is decoded
// in bands of rows that are finished while they are in the cache (DecodeJpegIntoClearingSkipped),
// so this costs no more than the decoding.
bool CGImageCopyPixelBytesClearingSkipped(CGImageRef image, unsigned char* pixels, size_t rowBytes);

// ---- Image sources ----

// Reads the whole file; null when it cannot be read. The format is found later, from the
// bytes, whatever the file's name.
CGImageSourceRef CGImageSourceCreateWithFile(const char* posixPath);
// Copies the bytes; the entry for data that is already in memory.
CGImageSourceRef CGImageSourceCreateWithData(const unsigned char* data, size_t size);
void CGImageSourceRelease(CGImageSourceRef source);
// kUTTypeJPEG or kUTTypePICT by the content, or null for anything else.
const char* CGImageSourceGetType(CGImageSourceRef source);
// 1 for a recognised format, else 0.
size_t CGImageSourceGetCount(CGImageSourceRef source);
// A new image decoded from the source, or null: an index other than 0, an unknown format,
// damaged or truncated data, a side over 32767 pixels or too little memory. Decoded pixels
// are opaque. A JPEG image keeps the source's bytes and is decoded when its pixels are
// first wanted, so that its damage shows there; its size is known at once.
CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index);

// The size of the image at index without keeping its pixels: a JPEG's from its frame header,
// a PICT's by decoding it. False as CGImageSourceCreateImageAtIndex fails to make an image
// (a JPEG whose data is damaged past its header still answers).
bool CGImageSourceGetImageSizeAtIndex(CGImageSourceRef source, size_t index, size_t* width,
                                      size_t* height);
// Stands in for the thumbnail that an image source makes: an image of at least
// atLeastWidth × atLeastHeight pixels where the picture is that large. A JPEG is decoded at
// the smallest of libjpeg's reduced scales (1/8 to 1) that gives that size, so its full size
// is never decoded, and only when its pixels are first wanted; a PICT comes at its full size.
// Null as CGImageSourceCreateImageAtIndex.
CGImageRef CGImageSourceCreateThumbnailAtIndex(CGImageSourceRef source, size_t index,
                                               size_t atLeastWidth, size_t atLeastHeight);

// ---- Image destinations ----

// A destination that writes count images of the given type to a file when finalised; null
// for a type other than the two above or a count other than 1. Nothing is written before
// CGImageDestinationFinalize.
CGImageDestinationRef CGImageDestinationCreateWithFile(const char* posixPath, const char* type,
                                                       size_t count);
// Keeps its own reference to the image until the destination is released.
void CGImageDestinationAddImage(CGImageDestinationRef destination, CGImageRef image);
// Encodes the image and creates or replaces the file; false when no image was added, the
// image cannot be encoded (a PICT wider than 4095 pixels) or the file cannot be written
// completely.
bool CGImageDestinationFinalize(CGImageDestinationRef destination);
void CGImageDestinationRelease(CGImageDestinationRef destination);
