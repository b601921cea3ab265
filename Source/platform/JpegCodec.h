// JPEG decoding and encoding between memory and pixel blocks, backed by libjpeg-turbo's
// TurboJPEG interface.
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

// Encodes at quality 95 with full-resolution chroma (4:4:4); the skipped byte is ignored.
bool EncodeJpeg(const ImagePixels& pixels, EncodedImage* out);
