// The system font: metrics read when it is opened, advances and positions of single-byte
// text, and drawing at the cursor kept by the surface's drawing context.
#include "MMSystemFont.h"

#include <cmath>
#include <cstring>

#include "Fonts.h"
#include "MM2DRenderer.h"
#include "Quartz2D.h"

namespace {

constexpr double cFullComponent = 255.0;
constexpr int32_t cFixedOne = 65536;

int32_t Truncate(double value) {
    return int32_t(std::trunc(value));
}

// A length of zero or less means the text is zero-terminated: "abc" with length 0 counts as 3
// bytes.
int32_t TextLength(char const* text, int32_t length) {
    return length > 0 ? length : int32_t(std::strlen(text));
}

} // namespace

MMSystemFont::MMSystemFont(char const* name, int32_t size, int32_t, bool)
    : mFont(NSFontWithName(name, float(size))) {}

MMSystemFont::~MMSystemFont() {
    NSFontRelease(mFont);
}

void MMSystemFont::Open(MMFontSupport* support) {
    // Only the outermost open takes the surface and reads the metrics; a different support passed
    // to a nested open is ignored.
    if (mOpenCount++ == 0) {
        mSupport = support;
        ReadMetrics();
    }
}

void MMSystemFont::Close() {
    // A surplus close leaves the count at 0, so the next open still counts as the first.
    if (mOpenCount > 0 && --mOpenCount == 0)
        mSupport = nullptr;
}

void MMSystemFont::ReadMetrics() {
    if (!mFont)
        return;
    NSFontMetrics metrics = NSFontGetMetrics(mFont);
    mCapHeight = Truncate(metrics.capHeight);
    mMaxAscent = Truncate(metrics.ascender);
    // The sign is dropped after truncation, so a descender of -3.7 becomes 3.
    mMaxDescent = std::abs(Truncate(metrics.descender));
    mLineSpacing = Truncate(metrics.defaultLineHeight);
}

CGContext* MMSystemFont::Context() const {
    return mSupport ? mSupport->GetCGContextRef() : nullptr;
}

int32_t MMSystemFont::GetAdvance(char const* text, int32_t length) const {
    // Tested before the font, so empty text measures 0 even where other text gets the default.
    if (!text || !*text)
        return 0;
    if (!mFont || !Context())
        return cDefaultMetric;
    return Truncate(NSFontGetAdvance(mFont, text, TextLength(text, length)));
}

void MMSystemFont::GetPositions(int16_t* positions, char const* text, int32_t length) const {
    if (!text || !mFont || !Context())
        return;
    int32_t count = TextLength(text, length);
    // The array needs one entry more than the text has bytes: the last holds the full advance. The
    // early return above leaves it unwritten.
    positions[0] = 0;
    // Each prefix is measured from the start, so truncation does not add up: three advances of 3.6
    // give 3, 7 and 10, not 3, 6 and 9.
    for (int32_t k = 1; k <= count; ++k)
        positions[k] = int16_t(Truncate(NSFontGetAdvance(mFont, text, k)));
}

int16_t MMSystemFont::GetLeftBearing(char const* character) const {
    int32_t bearing = 0;
    if (!character || !mFont ||
        OutlineMetrics(mFont, uint8_t(*character), nullptr, &bearing) != noErr)
        return 0;
    // The bearing is 16.16 fixed point, and division truncates towards zero where a shift would
    // round down: -98304, or -1.5, gives -1.
    return int16_t(bearing / cFixedOne);
}

void MMSystemFont::SetCursor(UUPointBase<> const& point) {
    if (CGContextRef context = Context())
        CGContextSetTextPosition(context, point.h, point.v);
}

UUPointBase<> MMSystemFont::GetCursor() const {
    CGContextRef context = Context();
    if (!context)
        return UUPointBase<>();
    CGPoint position = CGContextGetTextPosition(context);
    // The point takes its vertical coordinate first, hence y before x.
    return UUPointBase<>(int16_t(Truncate(position.y)), int16_t(Truncate(position.x)));
}

void MMSystemFont::Draw(MM2DRenderer*, UUPixelFormat_XRGB colour, char const* text,
                        int32_t length) {
    CGContextRef context = Context();
    if (!context || !mFont || !text)
        return;
    CGContextSetRGBFillColor(context, colour.Red() / cFullComponent,
                             colour.Green() / cFullComponent, colour.Blue() / cFullComponent, 1.0);
    CGContextSetTextDrawingMode(context, kCGTextFill);
    CGContextShowTextWithFont(context, mFont, text, TextLength(text, length));
}
