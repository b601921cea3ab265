// VLGraphicsUtilities: the fitting arithmetic in single precision, truncated towards zero.
#include "VLGraphicsUtilities.h"

#include <algorithm>

namespace {

// a × b / c in single precision, the product first, truncated towards zero.
int32_t ScaledSide(int32_t a, int32_t b, int32_t c) {
    return int32_t(float(a) * float(b) / float(c));
}

} // namespace

UUBoxBase<> VLGraphicsUtilities::GetNewCenteredBounds(UUBoxBase<> source, UUBoxBase<> frame,
                                                      bool keepSizeWhenItFits) {
    int32_t sw = int16_t(source.right - source.left), sh = int16_t(source.bottom - source.top);
    int32_t fw = int16_t(frame.right - frame.left), fh = int16_t(frame.bottom - frame.top);
    int32_t w = sw, h = sh;
    if (!keepSizeWhenItFits || sw > fw || sh > fh) {
        w = std::min(fw, ScaledSide(fh, sw, sh));
        h = std::min(fh, ScaledSide(sh, w, sw));
    }
    int32_t dx = (fw - w) >> 1, dy = (fh - h) >> 1;
    int16_t top = int16_t(frame.top + dy), left = int16_t(frame.left + dx);
    return UUBoxBase<>(top, left, int16_t(top + h), int16_t(left + w));
}
