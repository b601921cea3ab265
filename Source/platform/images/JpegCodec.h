// JPEG decoding and encoding between memory and pixel blocks, backed by libjpeg-turbo's
// TurboJPEG interface and, for decoding in bands of rows, its libjpeg interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImagePixels.h"

// Whether the bytes begin as a JPEG stream does (a start-of-image marker and another marker).
bool IsJpegData(const unsigned char* data, size_t size);

// Decodes a baseline or progressive JPEG; false for damaged or truncated data (libjpeg's
// warnings count as failures), sizes that ImageSizeAcceptable refuses, colour spaces that
// cannot become RGB, or too little memory. out is left empty on failure.
bool DecodeJpeg(const unsigned char* data, size_t size, uint64_t maxPixels, ImagePixels* out);

// The size in the stream's frame header; false for data that is not JPEG or whose size
// ImageSizeAcceptable refuses.
bool ReadJpegSize(const unsigned char* data, size_t size, uint64_t maxPixels, int32_t* width,
                  int32_t* height);

// The size at which a width × height stream decodes at the smallest of libjpeg's reduced
// scales (1/8, 1/4, 3/8 ... 7/8, 1) that still gives at least atLeastWidth × atLeastHeight;
// the full size when no reduced scale does.
void ReducedJpegSize(int32_t width, int32_t height, int32_t atLeastWidth, int32_t atLeastHeight,
                     int32_t* reducedWidth, int32_t* reducedHeight);

// Decodes a stream of width × height (as ReadJpegSize found, or as ReducedJpegSize reduced
// it, which decodes at that scale) straight into caller memory of rowBytes per row, in the
// pixel block's layout (the skipped byte becomes 255); false as DecodeJpeg fails.
bool DecodeJpegInto(const unsigned char* data, size_t size, int32_t width, int32_t height,
                    unsigned char* pixels, size_t rowBytes);

// As DecodeJpegInto with the same pixels, except that the skipped byte of every pixel becomes
// 0. The rows are decoded in bands and each band's skipped bytes are cleared while the band is
// still in the processor's cache, so that the clearing costs no second pass over the memory.
// A stream without an end-of-image marker fails at once, as its decoding would fail.
bool DecodeJpegIntoClearingSkipped(const unsigned char* data, size_t size, int32_t width,
                                   int32_t height, unsigned char* pixels, size_t rowBytes);

// Encodes at quality 95 with full-resolution chroma (4:4:4); the skipped byte is ignored.
bool EncodeJpeg(const ImagePixels& pixels, EncodedImage* out);
