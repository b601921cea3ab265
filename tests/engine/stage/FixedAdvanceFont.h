// A font for text tests whose characters all advance the same: ten pixels for a one-byte
// character, twenty for a double-byte one, with fixed metrics; it counts its opens and
// records every run it draws with its pen point and colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MMFont.h"
#include "UULanguageUtilities.h"

class FixedAdvanceFont : public MMFont {
public:
    static constexpr int32_t cAdvance = 10;
    static constexpr int32_t cAscent = 12;
    static constexpr int32_t cDescent = 3;
    static constexpr int32_t cCapHeight = 8;

    struct Run {
        std::string text;
        UUPointBase<> pen;
        uint32_t colour;
        bool operator==(Run const& o) const {
            return text == o.text && pen == o.pen && colour == o.colour;
        }
    };

    void Open(MMFontSupport*) override { ++mOpenCount; }
    void Close() override { --mOpenCount; }
    bool IsOpen() const override { return mOpenCount > 0; }
    int32_t GetCapHeight() const override { return cCapHeight; }
    int32_t GetMaxAscent() const override { return cAscent; }
    int32_t GetMaxDescent() const override { return cDescent; }
    int32_t GetAdvance(char const* text, int32_t length) const override {
        ++measures;
        if (!IsOpen())
            ++measuresWhileClosed;
        int32_t end = length > 0 ? length : int32_t(std::char_traits<char>::length(text));
        int32_t advance = 0;
        for (int32_t i = 0; i < end && text[i]; i += UULanguageUtilities::CharacterSize(text + i))
            advance += UULanguageUtilities::CharacterSize(text + i) * cAdvance;
        return advance;
    }
    void SetCursor(UUPointBase<> const& point) override { mCursor = point; }
    UUPointBase<> GetCursor() const override { return mCursor; }
    void Draw(MM2DRenderer*, UUPixelFormat_XRGB colour, char const* text, int32_t length) override {
        runs.push_back({std::string(text, size_t(length)), mCursor, colour.value});
        mCursor.h = int16_t(mCursor.h + GetAdvance(text, length));
    }

    int32_t GetOpenCount() const { return mOpenCount; }

    std::vector<Run> runs;
    mutable int measures = 0;
    mutable int measuresWhileClosed = 0;

private:
    int32_t mOpenCount = 0;
    UUPointBase<> mCursor;
};
