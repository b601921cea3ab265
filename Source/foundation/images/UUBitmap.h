// UUBitmap, an image description over plain pixel memory that it does not own: a base
// address at the box's top-left pixel and a row pitch, which may be negative.
#pragma once

#include <cstdint>

#include "UUImageDescription.h"

class UUBitmap : public UUImageDescription {
public:
    UUBitmap() = default;
    UUBitmap(UUBox const& box, int32_t bytesPerPixel, UUBitmapFormat format, UUOpacity opacity,
             unsigned char* baseAddress, int32_t rowBytes)
        : UUImageDescription(box, bytesPerPixel, format, opacity), mBaseAddress(baseAddress),
          mRowBytes(rowBytes) {}

    bool IsSane() const override;
    const unsigned char* GetUnpackedRowPointer0(int32_t h, int32_t v) const override;
    const unsigned char* GetUnpackedRowPointer1(int32_t h, int32_t v) const override;
    const unsigned char* GetUnpackedSpanPointer0(int32_t h1, int32_t h2, int32_t v) const override;
    const unsigned char* GetUnpackedSpanPointer1(int32_t h1, int32_t h2, int32_t v) const override;

    // A bitmap over the same pixels restricted to box, which must lie inside this one's.
    UUBitmap GetClippedBitmap(UUBox const& box) const;

    unsigned char* GetBaseAddress() const { return mBaseAddress; }
    int32_t GetRowBytes() const { return mRowBytes; }
    unsigned char* GetPixelAddress(int32_t h, int32_t v) const {
        return mBaseAddress + PixelOffset(h, v);
    }

protected:
    intptr_t PixelOffset(int32_t h, int32_t v) const {
        return intptr_t(h - GetLeft()) * mBytesPerPixel + intptr_t(v - GetTop()) * mRowBytes;
    }

    unsigned char* mBaseAddress = nullptr; // borrowed: the pixels' owner keeps them alive
    int32_t mRowBytes = 0;
};
