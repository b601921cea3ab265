// Fitting boxes into frames, and the display's size.
#include "VLGraphicsUtilities.h"

#include <algorithm>

#include "MacUUDisplayUtilities.h"

namespace {

struct Size {
    int32_t width, height;
};

// The largest size of the source's aspect ratio inside the frame's, the width first.
Size FittedSize(Size source, Size frame) {
    // For a source 3000 wide and 4000 high in a frame of 160 by 120, the width is 120 * 3000 /
    // 4000 = 90 and the height then 4000 * 90 / 3000 = 120.
    int32_t width = std::min(
        frame.width, int32_t(float(frame.height) * float(source.width) / float(source.height)));
    // Worked out from the width already cut to a whole number, so the height follows the width
    // really used.
    int32_t height =
        std::min(frame.height, int32_t(float(source.height) * float(width) / float(source.width)));
    return {width, height};
}

} // namespace

UUBoxBase<> VLGraphicsUtilities::GetNewCenteredBounds(UUBoxBase<> source, UUBoxBase<> frame,
                                                      bool keepSizeWhenItFits) {
    Size from{source.GetWidth(), source.GetHeight()};
    Size into{frame.GetWidth(), frame.GetHeight()};
    Size size{0, 0};
    // Also keeps FittedSize from dividing by zero.
    if (from.width <= 0 || from.height <= 0)
        size = {0, 0};
    else if (keepSizeWhenItFits && from.width <= into.width && from.height <= into.height)
        size = from;
    else
        size = FittedSize(from, into);
    // Half of the space left over: 160 - 90 = 70 gives 35. An odd remainder puts the extra pixel
    // on the right or at the bottom.
    int32_t dx = (into.width - size.width) >> 1;
    int32_t dy = (into.height - size.height) >> 1;
    // Points and deltas take the vertical value first.
    UUBoxBase<>::Point topLeft(int16_t(frame.top + dy), int16_t(frame.left + dx));
    return UUBoxBase<>(topLeft, UUDeltaBase<>(int16_t(size.height), int16_t(size.width)));
}

UUDeltaBase<> VLDisplayModeUtilities::GetScreenResolution() {
    UUBoxBase<> bounds = MacUUDisplayUtilities::GetMainDisplayBounds();
    return UUDeltaBase<>(bounds.GetHeight(), bounds.GetWidth());
}
