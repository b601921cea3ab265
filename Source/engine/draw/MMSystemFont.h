// MMSystemFont: an installed font chosen by name at a point size, measured and drawn on
// the drawing context of the surface it is open on.
#pragma once

#include <cstdint>

#include "MMFont.h"

struct NSFont;
struct CGContext;

class MMSystemFont : public MMFont {
public:
    // The name is ASCII; without an installed font of that name every metric stays 10,
    // every non-empty text measures 10 and nothing is drawn. The last two arguments are
    // not used.
    MMSystemFont(char const* name, int32_t size, int32_t = 0, bool = false);
    ~MMSystemFont() override;

    // Opens nest: the font stays open on the surface of the first Open until as many
    // Closes.
    void Open(MMFontSupport* support) override;
    void Close() override;
    bool IsOpen() const override { return mSupport != nullptr; }
    int32_t GetCapHeight() const override { return mCapHeight; }
    int32_t GetMaxAscent() const override { return mMaxAscent; }
    int32_t GetMaxDescent() const override { return mMaxDescent; }
    int32_t GetLineSpacing() const override { return mLineSpacing; }
    int32_t GetAdvance(char const* text, int32_t length) const override;
    void GetPositions(int16_t* positions, char const* text, int32_t length) const override;
    // Whole pixels, truncated towards zero.
    int16_t GetLeftBearing(char const* character) const override;
    int16_t GetRightBearing(char const*) const override { return 0; }
    void SetCursor(UUPointBase<> const& point) override;
    UUPointBase<> GetCursor() const override;
    void Draw(MM2DRenderer* renderer, UUPixelFormat_XRGB colour, char const* text,
              int32_t length) override;

    bool HasSystemFont() const { return mFont != nullptr; }

private:
    static constexpr int32_t cDefaultMetric = 10;

    // The context of the surface the font is open on; null while closed or without one.
    CGContext* Context() const;
    void ReadMetrics();

    MMFontSupport* mSupport = nullptr; // borrowed while open
    int32_t mCapHeight = cDefaultMetric;
    int32_t mMaxAscent = cDefaultMetric;
    int32_t mMaxDescent = cDefaultMetric;
    int32_t mLineSpacing = cDefaultMetric;
    NSFont* mFont = nullptr; // owned; null when no font of the name is installed
    int32_t mOpenCount = 0;
};
