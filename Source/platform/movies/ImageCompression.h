// Stands in for the Image Compression Manager's still-image calls that the time-lapse
// writer makes, and compresses the camera's frames for recordings: JPEG only ('jpeg' and
// 'mjpa' give the same baseline JPEG stream), backed by libjpeg-turbo's TurboJPEG
// interface. Pixels come from 32-bit graphics worlds (bytes blue, green, red, unused).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PlatformTypes.h"
#include "Quartz2D.h"
#include "SequenceGrabber.h" // codec types and qualities, CompressorComponent
#include "VideoDigitizer.h"  // ImageDescription

constexpr OSErr noCodecErr = -8961;

// A graphics world is its own pixel map here: its record describes its pixels, which never
// move, so locking always succeeds and changes nothing.
using PixMapHandle = GWorld*;
PixMapHandle GetGWorldPixMap(GWorld* world);
bool LockPixels(PixMapHandle pixels);
void UnlockPixels(PixMapHandle pixels);

// The JPEG quality that a codec quality stands for: 85 for normal (0x200), 95 for high,
// 100 for maximum and lossless, 70 for low, 50 below.
int JpegQualityOfCodecQuality(CodecQ quality);

// The largest stream that compressing bounds of the pixels can give; noCodecErr for a codec
// other than JPEG, paramErr for bounds outside the pixels or a world that is not 32-bit.
OSErr GetMaxCompressionSize(PixMapHandle source, const Rect* bounds, int16_t depth, CodecQ quality,
                            CodecType codec, CompressorComponent component, int32_t* size);
// Compresses bounds of the pixels into data (room for GetMaxCompressionSize bytes) and fills
// the description (a handle of at least sizeof(ImageDescription) bytes): the codec, the
// size, depth 24 and the stream's length. Errors as above; memFullErr when TurboJPEG fails.
OSErr CompressImage(PixMapHandle source, const Rect* bounds, CodecQ quality, CodecType codec,
                    ImageDescriptionHandle description, char* data);

// A 32-bit frame (bytes blue, green, red, unused) as a 4:2:0 JPEG stream at a quality of
// 1 ... 100, replacing out's bytes; false when TurboJPEG refuses it.
bool CompressBGRXToJpeg(const unsigned char* pixels, int32_t width, int32_t height, size_t rowBytes,
                        int quality, std::vector<unsigned char>* out);
// A packed YUYV (4:2:2, studio range) camera frame as a 4:2:2 JPEG stream, without a
// conversion to RGB (only the ranges are stretched to JPEG's full range); false for an odd
// width or fewer than width × height × 2 bytes.
bool CompressYUYVToJpeg(const unsigned char* yuyv, size_t size, int32_t width, int32_t height,
                        int quality, std::vector<unsigned char>* out);
