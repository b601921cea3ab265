// Tests of the line text visual with a fixed-advance font: scrolling to keep the caret in
// its box, the character under a column, the three drawn runs and what invalidates.
#include "MM2DLineTextVisual.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedAdvanceFont.h"
#include "RecordingRenderer.h"
#include "TextUtilities.h"

namespace {

constexpr UUPixelFormat_XRGB cUnselected{0x00000000};
constexpr UUPixelFormat_XRGB cSelected{0x00FFFFFF};
char const cLongText[] = "abcdefghijklmnopqrst"; // 200 pixels

// Opens the font it is given, as the offscreen does.
class OpeningRenderer : public RecordingRenderer {
public:
    // The font is opened with this renderer as its support, so text can be measured after the
    // call, not merely recorded as opened.
    void OpenFont(MMFont* font) override {
        RecordingRenderer::OpenFont(font);
        font->Open(this);
    }
    void CloseFont() override {
        // The font is looked up and closed before the base class is told to let it go. With no
        // font set, the base call alone is made.
        if (GetFont())
            GetFont()->Close();
        RecordingRenderer::CloseFont();
    }
};

class CountingLineTextVisual : public MM2DFontLineTextVisual {
public:
    using MM2DFontLineTextVisual::MM2DFontLineTextVisual;
    // Counts the call in place of the base behaviour. The method is const, so the counter has to
    // be mutable.
    void Invalidate() const override { ++invalidations; }
    mutable int invalidations = 0;
};

// A 100-pixel box whose reference point is (20, 100): bounds (8, 100, 23, 200) when left
// aligned on the baseline.
class LineTextVisualTest : public ::testing::Test {
protected:
    // Builds a fresh visual over the shared buffer, replacing the one from an earlier call, so a
    // reference returned before is dead after the next call. The text must fit in 64 bytes with
    // its terminator.
    CountingLineTextVisual& Make(char const* text, MM2DAutoScroll scroll = cAutoScroll,
                                 MMHorizontalTextAlign align = cHorizontalAlignLeft,
                                 MMVerticalTextAlign vertical = cVerticalAlignBaseline) {
        std::strcpy(buffer, text);
        visual = std::make_unique<CountingLineTextVisual>(&renderer, &font, 5,
                                                          UUPointBase<>(20, 100), 100, cUnselected,
                                                          cSelected, align, vertical, scroll);
        visual->SetTextBuffer(buffer);
        return *visual;
    }
    // Takes byte positions in the buffer and passes them on as pointers, anchor first. The caret
    // may lie before the anchor.
    void Select(int anchor, int caret) { visual->SetSelection(buffer + anchor, buffer + caret); }
    // The dirty region is the visual's whole box, so no run is left out for lying outside it.
    void Draw() {
        MMVisualDrawContext context{&renderer, MMRegion(visual->GetBounds())};
        visual->Draw(context);
    }

    char buffer[64] = {};
    FixedAdvanceFont font;
    OpeningRenderer renderer;
    // Declared last and so destroyed first, while the buffer, font and renderer it was given still
    // exist.
    std::unique_ptr<CountingLineTextVisual> visual;
};

// The box stays 15 high and 100 wide, and the baseline lies 12 below its top: 8 + 12 = 20, 12 + 12
// = 24, 16 + 12 = 28. The 30-pixel text has no part in it.
TEST_F(LineTextVisualTest, BoundsFollowTheAlignmentsNotTheText) {
    struct Case {
        MMHorizontalTextAlign h;
        MMVerticalTextAlign v;
        UUBoxBase<> bounds;
        int16_t baseline;
    } const cases[] = {
        {cHorizontalAlignLeft, cVerticalAlignBaseline, {8, 100, 23, 200}, 20},
        {cHorizontalAlignCenter, cVerticalAlignMiddle, {12, 50, 27, 150}, 24},
        {cHorizontalAlignRight, cVerticalAlignTop, {16, 0, 31, 100}, 28},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.h));
        Make("abc", cAutoScroll, c.h, c.v);
        EXPECT_EQ(visual->GetBounds(), c.bounds);
        EXPECT_EQ(visual->ComputeBaselineY(), c.baseline);
    }
}

// Characters are 10 wide, so caret 12 starts at 100 + 120 = 220, beyond the box's last column,
// 199. A padding of 25 percent of 100 pixels brings it to 174, an offset of -46; without padding
// it stops at 199, or -21. Caret 20 at 300 would need -126, but the offset stops at -101, where
// the text's end reaches 199.
TEST_F(LineTextVisualTest, ScrollingKeepsTheCaretInsideTheBox) {
    struct Case {
        char const* name;
        MM2DAutoScroll scroll;
        int32_t padding;
        int caret;
        int16_t offset;
    } const cases[] = {
        {"caret inside the box", cAutoScroll, 25, 5, 0},
        {"caret past the right edge comes back by the padding", cAutoScroll, 25, 12, -46},
        {"no padding puts the caret one pixel inside", cAutoScroll, 0, 12, -21},
        {"the text's right end stays on the edge", cAutoScroll, 25, 20, -101},
        {"without auto scroll nothing scrolls", cNoAutoScroll, 25, 20, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Make(cLongText, c.scroll);
        visual->SetScrollPaddingPercentageOfMaximumPixelWidth(c.padding);
        Select(c.caret, c.caret);
        EXPECT_EQ(visual->GetScrollingOffset(), c.offset);
    }
}

// At offset -46 the caret at position 0 falls on column 54, left of the box. Applying the padding
// there would push the text's start to 125, so the offset is held at 0 and no gap opens on the
// left.
TEST_F(LineTextVisualTest, CaretBackAtTheStartScrollsNoFurtherThanTheTextsLeftEnd) {
    Make(cLongText);
    Select(12, 12);
    Select(0, 0);
    EXPECT_EQ(visual->GetScrollingOffset(), 0);
}

TEST_F(LineTextVisualTest, TextThatFitsIsPlacedByItsAlignmentAlone) {
    Make(cLongText);
    Select(20, 20);
    ASSERT_NE(visual->GetScrollingOffset(), 0);
    // Cutting the buffer to "abc" changes the text behind the visual's back, so it has to be told.
    // The 30 pixels left fit in the box, and the old offset of -101 must be dropped.
    buffer[3] = 0;
    visual->OnTextBufferContentsChanged();
    EXPECT_EQ(visual->GetScrollingOffset(), 0);
    visual->SetHorizontalAlignment(cHorizontalAlignRight);
    // Right alignment moves short text by placement, which does not count as scrolling, so the
    // offset is still 0 with the caret at either end.
    Select(3, 0);
    EXPECT_EQ(visual->GetScrollingOffset(), 0);
}

// A column belongs to the nearer edge of the character it falls in, and an exact middle goes to
// the left one: 105 gives position 0, 106 gives 1. The double byte spans 110 to 130, so 120 gives
// 1 and 121 gives 3; position 2, inside the character, is not an answer.
TEST_F(LineTextVisualTest, CharacterUnderAColumnIsTheNearestPosition) {
    // The script has to be in force while the text is measured, or the two bytes would not count
    // as one character.
    ScopedSystemScript script(smDoubleByteTestScript);
    struct Case {
        char const* name;
        int16_t x;
        int position;
    } const cases[] = {
        {"left of the text", 50, 0},
        {"middle of the first character", 105, 0},
        {"just past the middle", 106, 1},
        {"left half of a double byte", 120, 1},
        {"right half of a double byte", 121, 3},
        {"right of the text", 300, 5},
    };
    // The literal is split because a hex escape takes in all hex digits that follow, and b and c
    // would otherwise become part of the second byte's escape.
    Make("a\x82\x60"
         "bc"); // a: 100-110, the double byte: 110-130, b, c
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(visual->ComputeCharacterUnder(c.x), buffer + c.position);
    }
}

TEST_F(LineTextVisualTest, EmptyTextHasOnlyItsStartUnderAnyColumn) {
    Make("");
    EXPECT_EQ(visual->ComputeCharacterUnder(150), buffer);
    EXPECT_EQ(visual->ComputeTextWidth(), 0);
}

// Each run holds its text, its baseline point and its colour. With anchor 4 and caret 2 the
// selection is put in order, so "cd" starts at 100 + 20 = 120. A run with no characters is not
// drawn, which leaves two runs for an empty selection and one when all is selected. Centred on
// 100, the 60-pixel text starts at 70.
TEST_F(LineTextVisualTest, DrawsTheSelectedRunBetweenTheUnselectedOnes) {
    using Run = FixedAdvanceFont::Run;
    struct Case {
        char const* name;
        MMHorizontalTextAlign align;
        int anchor, caret;
        std::vector<Run> runs;
    } const cases[] = {
        {"caret before the anchor",
         cHorizontalAlignLeft,
         4,
         2,
         {{"ab", {20, 100}, cUnselected.value},
          {"cd", {20, 120}, cSelected.value},
          {"ef", {20, 140}, cUnselected.value}}},
        {"empty selection in the middle",
         cHorizontalAlignLeft,
         3,
         3,
         {{"abc", {20, 100}, cUnselected.value}, {"def", {20, 130}, cUnselected.value}}},
        {"all selected, centred",
         cHorizontalAlignCenter,
         0,
         6,
         {{"abcdef", {20, 70}, cSelected.value}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Make("abcdef", cAutoScroll, c.align);
        Select(c.anchor, c.caret);
        // Drops whatever was recorded while the visual was set up, so that the comparison sees
        // this draw alone.
        font.runs.clear();
        Draw();
        EXPECT_EQ(font.runs, c.runs);
    }
}

// A count still at 1 after measuring shows that the visual neither closed the caller's font nor
// left an extra opening behind. The caller's own close then brings it to 0.
TEST_F(LineTextVisualTest, MeasuringLeavesAFontTheCallerOpenedOpen) {
    Make("abc");
    renderer.OpenFont(&font);
    visual->ComputeTextX(buffer, buffer + 2);
    EXPECT_EQ(font.GetOpenCount(), 1);
    renderer.CloseFont();
    EXPECT_EQ(font.GetOpenCount(), 0);
    EXPECT_EQ(font.measuresWhileClosed, 0);
}

// Empty selections at 0 and 2 look the same when drawn, and the short text does not scroll, so
// neither needs a redraw. Selecting 2 to 4 adds a highlight, repeating it changes nothing, and
// collapsing to 1 takes the highlight away.
TEST_F(LineTextVisualTest, MovingTheCaretAloneDoesNotInvalidate) {
    Make("abcdef");
    visual->invalidations = 0;
    Select(0, 0);
    Select(2, 2);
    EXPECT_EQ(visual->invalidations, 0);
    Select(2, 4);
    EXPECT_EQ(visual->invalidations, 1);
    Select(2, 4);
    EXPECT_EQ(visual->invalidations, 1);
    Select(1, 1);
    EXPECT_EQ(visual->invalidations, 2);
}

// Position 18 lies at 100 + 180 = 280 with no scrolling to bring it back. The bounded range cuts
// that to the box's right edge, 200, while the start at 120 is already inside and stays.
TEST_F(LineTextVisualTest, BoundedSelectionColumnsStayInTheBox) {
    Make(cLongText, cNoAutoScroll);
    Select(2, 18);
    int16_t start, end;
    visual->ComputeSelectionRange(&start, &end);
    EXPECT_EQ(end, 280);
    visual->ComputeBoundedSelectionRange(&start, &end);
    EXPECT_EQ(start, 120);
    EXPECT_EQ(end, 200);
}

} // namespace
