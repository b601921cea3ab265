// The consistency test that every image description passes before it is drawn.
#include "UUImageDescription.h"

namespace {

bool IsKnownFormat(UUBitmapFormat format) {
    // The enumerators are contiguous, so a new format must lie within these bounds to pass.
    return format >= cFormatXRGB && format <= cFormat8Bit;
}

bool IsKnownOpacity(UUOpacity opacity) {
    return opacity >= cOpaque && opacity <= cAlpha;
}

bool IsAlwaysOpaque(UUBitmapFormat format) {
    return format == cFormatRGB || format == cFormat16Bit;
}

} // namespace

bool UUImageDescription::IsSane() const {
    if (GetLeft() >= GetRight() || GetTop() >= GetBottom())
        return false;
    if (!IsKnownFormat(mFormat) || !IsKnownOpacity(mOpacity))
        return false;
    if (IsAlwaysOpaque(mFormat) && mOpacity != cOpaque)
        return false;
    // The format is known by here, so the expected size is never 0; RGB needs 24.
    if (mBitsPerPixel != 8 * UUBytesPerPixelOf(mFormat))
        return false;
    // Multiplied in 64 bits, so a huge byte count cannot overflow.
    return int64_t(mBytesPerPixel) * 8 == mBitsPerPixel;
}
