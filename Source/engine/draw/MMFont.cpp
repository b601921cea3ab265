// The alignment arithmetic and the extents of a text that every font shares.
#include "MMFont.h"

#include <cstring>

#include "UULanguageUtilities.h"

namespace {

// Moves a reference point between alignments in half steps of the text's width or capital height,
// and builds a text's box from the result. GetExtents goes from the given alignments to left and
// baseline, then applies the font's ascent, descent and bearings.
constexpr int32_t cAlignments = 3;

// Half of a signed value, truncated towards zero.
int32_t Half(int32_t value) {
    return value / 2;
}

} // namespace

int32_t MMFont::GetAdjust(int32_t from, int32_t to) {
    static const int16_t adjust[cAlignments][cAlignments] = {{0, 1, 2}, {-1, 0, 1}, {-2, -1, 0}};
    if (from < 0 || from >= cAlignments || to < 0 || to >= cAlignments)
        return 0;
    return adjust[from][to];
}

int32_t MMFont::GetVerticalAdjust(int32_t y, MMVerticalTextAlign from,
                                  MMVerticalTextAlign to) const {
    // Subtracted because y grows downwards: from middle to baseline with capitals 15 high,
    // Half(-15) is -7 and y rises by 7.
    return y - Half(GetAdjust(from, to) * GetCapHeight());
}

int32_t MMFont::GetHorizontalAdjust(int32_t x, MMHorizontalTextAlign from, MMHorizontalTextAlign to,
                                    int32_t width) const {
    // From centre to left with a width of 31, Half(-31) is -15, so x = 100 becomes 85.
    return x + Half(GetAdjust(from, to) * width);
}

int32_t MMFont::GetHorizontalAdjust(int32_t x, MMHorizontalTextAlign from, MMHorizontalTextAlign to,
                                    char const* text, int32_t length) const {
    if (GetAdjust(from, to) == 0)
        return x;
    return GetHorizontalAdjust(x, from, to, GetAdvance(text, length));
}

UUBoxBase<> MMFont::GetExtents(char const* text, UUPointBase<> const& point,
                               MMTextAttributes const& attributes) const {
    // Without a text the box is empty and lies at the reference point.
    if (!text)
        return UUBoxBase<>(point.v, point.h, point.v, point.h);
    int32_t advance = GetAdvance(text, 0);
    int32_t left =
        GetHorizontalAdjust(point.h, attributes.horizontalAlign, cHorizontalAlignLeft, advance);
    int32_t baseline = GetVerticalAdjust(point.v, attributes.verticalAlign, cVerticalAlignBaseline);
    int32_t right = left + advance;
    // An empty text has no first or last character to take bearings from.
    if (*text) {
        left -= GetLeftBearing(text);
        char const* end = text + std::strlen(text);
        right += GetRightBearing(UULanguageUtilities::GetPreviousCharacter(text, end));
    }
    return UUBoxBase<>(int16_t(baseline - GetMaxAscent()), int16_t(left),
                       int16_t(baseline + GetMaxDescent()), int16_t(right));
}
