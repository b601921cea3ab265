// Text visuals: the text copy that SetText makes, the extents measured through the stage's
// font support and kept until something changes, and drawing at the reference point.
#include "MM2DTextBasedVisual.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "StageFixture.h"

namespace {

// Six pixels a character, ten above the baseline and two below; counts its measurements.
class FixedFont : public MMFont {
public:
    // The support is ignored because the extents below are computed without it. Only the open
    // state is kept.
    void Open(MMFontSupport*) override { mOpen = true; }
    void Close() override { mOpen = false; }
    bool IsOpen() const override { return mOpen; }
    // Works from the baseline point: "abc" at (50, 20) gives top 40, left 20, bottom 52 and right
    // 20 + 18 = 38. Null text has no width but keeps the height of 12.
    UUBoxBase<> GetExtents(char const* text, UUPointBase<> const& point,
                           MMTextAttributes const&) const override {
        ++measures;
        int16_t width = int16_t(6 * (text ? std::strlen(text) : 0));
        return UUBoxBase<>(int16_t(point.v - 10), point.h, int16_t(point.v + 2),
                           int16_t(point.h + width));
    }
    mutable int measures = 0;

private:
    bool mOpen = false;
};

// A length of 0 or less means the whole string, and a positive one is an upper limit that stops at
// the terminator. Null and empty text both end up as a null GetText(), whatever the length.
TEST(MM2DTextBasedVisualText, SetTextCopiesOnlyWhatIsThere) {
    struct Case {
        const char* name;
        const char* text;
        int32_t length;
        const char* expected; // null: no text
    };
    const Case cases[] = {
        {"length 0 takes the whole text", "abc", 0, "abc"},
        {"a shorter length cuts", "abcdef", 3, "abc"},
        {"a longer length stops at the end", "ab", 5, "ab"},
        {"a negative length takes the whole text", "abcd", -1, "abcd"},
        {"null text", nullptr, 0, nullptr},
        {"null text with a length", nullptr, 4, nullptr},
        {"empty text", "", 0, nullptr},
        {"empty text with a length", "", 3, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text of its own, so the null cases show that the old copy is really given
        // up.
        MM2DPointTextVisual visual(UUPointBase<>(0, 0), "old", 1);
        visual.SetText(c.text, c.length);
        if (c.expected)
            EXPECT_STREQ(c.expected, visual.GetText());
        else
            EXPECT_EQ(nullptr, visual.GetText());
    }
    // The constructor follows the same rule as SetText: an empty string is stored as no text.
    MM2DPointTextVisual empty(UUPointBase<>(0, 0), "", 1);
    EXPECT_EQ(nullptr, empty.GetText());
}

// The font outlives the act, whose visuals measure with it until they are gone.
struct FontHolder {
    FixedFont font;
};

// The order of the bases matters: FontHolder is built first and destroyed last, so the font is
// still there while StageFixture tears down the act and its visuals.
class TextVisual : public FontHolder, public StageFixture {
protected:
    TextVisual() { act = ChangeToTestAct(); }
    // The act's scene owns the visual through a molecule.
    MM2DPointTextVisual* AddText(UUPointBase<> location, const char* text) {
        // The molecule takes over the visual, so the pointer returned is borrowed and must not be
        // deleted by the test.
        MM2DPointTextVisual* visual = NewObject<MM2DPointTextVisual>(location, text, 1);
        act->AddMolecule(
            NewObject<MMPlanarVisualMolecule>(act->GetScene(), UUOwned<MMPlanarVisual>(visual)));
        return visual;
    }
    TestAct* act;
};

// Extents need both an enclosure, through which the font support is reached, and a font. Without
// either the result is an empty box rather than a failure.
TEST_F(TextVisual, ExtentsAreMeasuredOnceUntilSomethingChanges) {
    MM2DPointTextVisual loose(UUPointBase<>(50, 20), "abc", 1);
    loose.SetFont(&font);
    EXPECT_EQ(UUBoxBase<>(), loose.GetTextExtents()) << "no enclosure";

    MM2DPointTextVisual* visual = AddText(UUPointBase<>(50, 20), "abc");
    EXPECT_FALSE(visual->GetBounds().HasArea()) << "no font";
    visual->SetFont(&font);
    EXPECT_EQ(UUBoxBase<>(40, 20, 52, 38), visual->GetBounds());
    // Taken after the first GetBounds() has measured, so that any later measurement shows as a
    // difference.
    int measures = font.measures;
    visual->GetBounds();
    // Moving from 50 to 60 shifts the box by 10 without asking the font again, since the kept
    // extents do not depend on the location.
    visual->SetLocation(UUPointBase<>(60, 20));
    EXPECT_EQ(UUBoxBase<>(50, 20, 62, 38), visual->GetBounds());
    EXPECT_EQ(measures, font.measures) << "moving keeps the extents";
    // Measuring must not leave the font open in the renderer once the bounds are known.
    EXPECT_FALSE(display.renderer.IsFontOpen());

    // New text makes the kept extents stale: six characters are 36 wide, so the right edge goes to
    // 56. With null text it falls back to the left edge, 20, and the height remains.
    visual->SetText("abcdef", 0);
    EXPECT_EQ(UUBoxBase<>(50, 20, 62, 56), visual->GetBounds());
    visual->SetText(nullptr, 0);
    EXPECT_EQ(UUBoxBase<>(50, 20, 62, 20), visual->GetBounds());
}

TEST_F(TextVisual, ChangingTheTextRedrawsTheOldAndTheNewExtents) {
    MM2DPointTextVisual* visual = AddText(UUPointBase<>(50, 20), "abcdef");
    visual->SetFont(&font);
    // Draws what adding the visual and setting its font made dirty, so that the region read below
    // comes from the change of text.
    DrawPass();
    visual->SetText("ab", 0);
    // The old text reached 20 + 36 = 56 and the new one ends at 32. The dirty area has to reach
    // 56, or the tail of the old text would stay on screen.
    EXPECT_EQ(UUBoxBase<>(40, 20, 52, 56), act->GetOffscreenDirtyRegion().GetBounds());
}

TEST_F(TextVisual, DrawsItsTextAtTheReferencePoint) {
    MM2DPointTextVisual* visual = AddText(UUPointBase<>(50, 20), "hello");
    visual->SetAttributes(&font, UUPixelFormat_XRGB{0x00FF0000}, cVerticalAlignBaseline,
                          cHorizontalAlignLeft);
    DrawPass();
    ASSERT_EQ(1u, display.renderer.draws.size());
    EXPECT_EQ("hello", display.renderer.draws[0].what);
    // The recorded box has no area because text is placed by a point, here repeated as both
    // corners. The clip is the text's extents, with 5 characters of 6 pixels ending at 50.
    EXPECT_EQ(UUBoxBase<>(50, 20, 50, 20), display.renderer.draws[0].box);
    EXPECT_EQ(0x00FF0000u, display.renderer.draws[0].colour);
    EXPECT_EQ(UUBoxBase<>(40, 20, 52, 50), display.renderer.draws[0].clip);
}

} // namespace
