// Pixel addressing of plain bitmaps: every row and span request answers with the address
// of the pixel asked for; both buffers are the bitmap's own memory.
#include "UUBitmap.h"

bool UUBitmap::IsSane() const {
    if (!UUImageDescription::IsSane())
        return false;
    int64_t magnitude = mRowBytes < 0 ? -int64_t(mRowBytes) : int64_t(mRowBytes);
    if (mRowBytes != 0 && magnitude < int64_t(GetWidth()) * mBytesPerPixel)
        return false;
    return mBaseAddress != nullptr;
}

const unsigned char* UUBitmap::GetUnpackedRowPointer0(int32_t h, int32_t v) const {
    return GetPixelAddress(h, v);
}

const unsigned char* UUBitmap::GetUnpackedRowPointer1(int32_t h, int32_t v) const {
    return GetPixelAddress(h, v);
}

const unsigned char* UUBitmap::GetUnpackedSpanPointer0(int32_t h1, int32_t, int32_t v) const {
    return GetPixelAddress(h1, v);
}

const unsigned char* UUBitmap::GetUnpackedSpanPointer1(int32_t h1, int32_t, int32_t v) const {
    return GetPixelAddress(h1, v);
}

UUBitmap UUBitmap::GetClippedBitmap(UUBox const& box) const {
    UUBitmap clipped(*this);
    clipped.mBox = box;
    clipped.mBaseAddress = GetPixelAddress(box.left, box.top);
    return clipped;
}
