// The pixel block that the image codecs decode into and encode from: 32-bit pixels whose
// bytes are blue, green, red and a skipped byte, rows top first, with the size limits that
// every decoder applies to dimensions read from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// No side of a decoded image may be longer than this.
constexpr int32_t cMaxImageSide = 32767;
constexpr size_t cImagePixelBytes = 4;

struct ImagePixels {
    int32_t width = 0;
    int32_t height = 0;
    size_t rowBytes = 0;
    std::unique_ptr<unsigned char[]> bytes; // null when the block is empty

    unsigned char* Row(int32_t v) const { return bytes.get() + size_t(v) * rowBytes; }
    unsigned char* Pixel(int32_t h, int32_t v) const {
        return Row(v) + size_t(h) * cImagePixelBytes;
    }
};

// Whether an image of width × height may be decoded: both sides from 1 to cMaxImageSide and
// the pixel count at most maxPixels (0: no further limit).
bool ImageSizeAcceptable(int64_t width, int64_t height, uint64_t maxPixels);

// Allocates the block for an acceptable size without throwing; false when the size is
// refused or the memory cannot be had, leaving pixels empty. The pixels are not cleared.
bool AllocateImagePixels(ImagePixels* pixels, int64_t width, int64_t height, uint64_t maxPixels);

// Fills every pixel with one colour given as 0x00RRGGBB; the skipped byte becomes 0.
void FillImagePixels(const ImagePixels& pixels, uint32_t rgb);

// The bytes of an encoded file made in memory.
struct EncodedImage {
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes;
};
