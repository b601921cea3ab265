// MMEncodedImage, an image description over run-encoded pictures: per row, alternating
// runs of transparent pixels (not stored) and opaque pixels (stored), unpacked on request
// into one of two shared row buffers; with the encoder and the checks that the tools and
// the loader use.
#pragma once

#include <cstdint>

#include "UUBitmap.h"
#include "UUGeometry.h"
#include "UUImageDescription.h"

// Data layout (H rows, all offsets 16-bit byte offsets from the start of the data):
//   0       H offsets of the rows' run lists
//   2H      H offsets of the rows' pixels
//   4H      the total size of the data
//   4H + 2  the run lists: run lengths, transparent first, alternating, one byte each
//           (a longer run is split into runs of 255 joined by runs of 0 of the other kind)
//   then    for 32-bit images padding to a multiple of 4, then every row's stored pixels.
// The offsets are read in the machine's byte order; SwapEncodedDataBytes converts data
// from the other order.
class MMEncodedImage : public UUImageDescription {
public:
    static constexpr int32_t cRowBufferSize = 4096;

    MMEncodedImage() = default;
    // The data are borrowed: their owner keeps them alive while the image is used.
    MMEncodedImage(UUBox const& box, int32_t bytesPerPixel, UUBitmapFormat format,
                   UUOpacity opacity, const unsigned char* data)
        : UUImageDescription(box, bytesPerPixel, format, opacity), mData(data) {}

    // The description's own test, data present, the box at (0, 0), rows no wider than a
    // row buffer, ordered offsets, every row's runs adding up to the width exactly and its
    // pixels filling the space up to the next row's. Reads nothing past the stored total.
    bool IsSane() const override;
    // Unpack the whole row v (RowPointer) or only columns min(h1, h2) to max(h1, h2)
    // (SpanPointer) into row buffer 0 or 1 and return the address of column h, or h1.
    // Transparent pixels unpack as 0 (8-bit) or 0xFF bytes (32-bit); runs reaching past
    // the width are cut at it.
    const unsigned char* GetUnpackedRowPointer0(int32_t h, int32_t v) const override;
    const unsigned char* GetUnpackedRowPointer1(int32_t h, int32_t v) const override;
    const unsigned char* GetUnpackedSpanPointer0(int32_t h1, int32_t h2, int32_t v) const override;
    const unsigned char* GetUnpackedSpanPointer1(int32_t h1, int32_t h2, int32_t v) const override;

    // The stored pixel at the point, or null when it lies in a transparent run or outside.
    const unsigned char* GetPixelPointer(UUPointBase<> const& point) const;

    const unsigned char* GetData() const { return mData; }
    void SetData(const unsigned char* data) { mData = data; }

    // Converts data written in the other byte order: the 2H + 1 offsets and, at 4 bytes per
    // pixel, every pixel word from the first row's pixels to the total size. Nothing outside
    // the dataSize bytes is touched; false (and the pixels left alone) when the offsets do
    // not fit or do not mark out a pixel area inside them.
    static bool SwapEncodedDataBytes(unsigned char* data, int32_t height, int32_t bytesPerPixel,
                                     uint32_t dataSize);
    // The reverse, for tools that write the other byte order: data in the machine's order
    // become data that SwapEncodedDataBytes converts back.
    static bool ConvertEncodedDataToOtherOrder(unsigned char* data, int32_t height,
                                               int32_t bytesPerPixel, uint32_t dataSize);

    // The load-time test of outside data of dataSize bytes: rows no wider than a row
    // buffer, and every offset, run list and row of pixels that unpacking, GetPixelPointer
    // or IsSane may read inside the data. Overshooting last runs pass (they are cut).
    static bool IsSafeToUnpack(const unsigned char* data, uint32_t dataSize, int32_t height,
                               int32_t width, int32_t bytesPerPixel);

    // Encodes an 8-bit indexed or 32-bit XRGB bitmap into buffer and makes this image
    // describe the result; the data's size, or 0 when they do not fit, the format is
    // another or the bitmap is not sane.
    uint16_t Encode(UUBitmap const& bitmap, unsigned char* buffer, uint16_t bufferSize);
    // The size Encode would write; 0 when it is 65536 or more, or when a row's runs and
    // pixels need more than cRowRoom bytes.
    static uint16_t FindEncodedSize(UUBitmap const& bitmap);
    static constexpr int32_t cRowRoom = 1024;

    // The size of the offset table, 4H + 2: the run lists start there.
    static uint32_t GetHeaderSize(int32_t height) { return 4u * uint32_t(height) + 2u; }

private:
    const unsigned char* Unpack(int32_t first, int32_t last, int32_t v, int32_t which) const;

    const unsigned char* mData = nullptr; // borrowed
};
