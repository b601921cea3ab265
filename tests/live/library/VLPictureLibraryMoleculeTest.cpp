// One library cell on the stage: the interpreter's event sequences (a press acts at once,
// the tooltip after 1000 ms of the group's clock), the tooltip's placement, the frame's two
// rings, the clipped label, and Escape in the rename field.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "MMEnclosure.h"
#include "MMStage.h"
#include "MMSystemFont.h"
#include "RecordingRenderer.h"
#include "VLPictureLibraryMolecule.h"

namespace {

// The same as CellLeft(1), although the cell is built here from points rather than from the
// script.
constexpr int16_t cLeft = 120;

// Builds a single cell directly, without a strip. Its three callbacks write "thumbnail", "name"
// and "dismissed" to the log, which is what the tests compare.
class CellTest : public LibraryFixture {
protected:
    // Fill deletes the previous entries, so an earlier cell has to be destroyed before this is
    // called again; the table loops end each round with DestroyWidgets for that reason.
    void Make(int32_t side = VLImageInfoMolecule::cRightOfPoint) {
        list.Fill(3);
        UUFixedSizeString<256> marker(cCutMarker);
        // Points are (v, h). The cell shows the middle entry, f01, which leaves f02 free to be
        // swapped in.
        cell = UUOwned<VLPictureLibraryMolecule>(NewObject<VLPictureLibraryMolecule>(
            scene, UUPointBase<>(cThumbnailTop, cLeft), UUPointBase<>(cLabelTop, cLeft), &font,
            Script("Attributes"), UUPixelFormat_XRGB{0xFF0000}, &font, UUPixelFormat_XRGB{0},
            UUPixelFormat_XRGB{0xFFFFA0}, marker, cNameLimit,
            VLImageInfoMolecule::LocationOffset(side), Logged("thumbnail", &log),
            Logged("name", &log), Logged("dismissed", &log), list.entries[1], cCellLayer));
        // Drops what earlier rounds or the construction logged, so each case compares only its own
        // calls.
        log.clear();
    }
    // Assigning an empty owner destroys the cell at once, and does nothing when there is none.
    void DestroyWidgets() override { cell = UUOwned<VLPictureLibraryMolecule>(); }
    // Stage passes until the group's clock has gone on by about ms.
    void PassFor(int32_t ms) {
        // Each pass is counted as 20 ms: 960 makes 48 passes and 1040 makes 52, two passes either
        // side of the tooltip's 1000 ms.
        for (int32_t t = 0; t < ms; t += 20)
            Pass();
    }
    bool TooltipShown() const { return cell->GetTooltip()->GetVisibility() == cVisible; }

    // The cell is given pointers to the font and to a list entry, so both are declared before it:
    // members are destroyed in reverse order and the cell goes first.
    MMSystemFont font{"DejaVu Sans", 10};
    MemoryList list;
    UUOwned<VLPictureLibraryMolecule> cell;
};

TEST_F(CellTest, BuiltFromItsEntry) {
    Make();
    EXPECT_EQ(UUBoxBase<>(cThumbnailTop, cLeft, cThumbnailTop + 30, cLeft + 40),
              cell->GetThumbnailVisual()->GetBounds());
    // The frame reaches one pixel beyond the thumbnail on each side, so its outer ring lies around
    // the picture and its inner ring over the picture's edge.
    EXPECT_EQ(UUBoxBase<>(cThumbnailTop - 1, cLeft - 1, cThumbnailTop + 31, cLeft + 41),
              cell->GetFrameVisual()->GetBounds());
    // The name's box is one line of its font, as wide as the thumbnail.
    int16_t line = int16_t(font.GetMaxAscent() + font.GetMaxDescent());
    EXPECT_GT(line, 0);
    EXPECT_LT(line, 30);
    EXPECT_EQ(UUBoxBase<>(cLabelTop, cLeft, int16_t(cLabelTop + line), cLeft + 40),
              cell->GetLabel()->GetBounds());
    // The label leaves the extension out, while the tooltip below has the whole file name.
    EXPECT_STREQ("f01", cell->GetLabel()->GetText());
    EXPECT_EQ(cInvisible, cell->GetFrameVisual()->GetVisibility());
    EXPECT_FALSE(TooltipShown());
    // One call has to change the label, the picture and the tooltip together.
    cell->SetThumbnailData(list.entries[2]);
    EXPECT_STREQ("f02", cell->GetLabel()->GetText());
    // Compares addresses: the visual shows the entry's own bitmap, so the entry has to live as
    // long as it is shown.
    EXPECT_EQ(list.entries[2]->mThumbnail.Get(), cell->GetThumbnailVisual()->GetBitmap());
    // rfind from position 0 tests for a prefix. The date after the blank is left out of the
    // comparison.
    EXPECT_EQ(0, std::string(cell->GetTooltip()->GetText()).rfind("f02.jpg ", 0));
}

// A press hides a tooltip that is already shown but does not stop one still waiting: in the row
// with the button held, it appears after the thumbnail has acted. Only leaving the cell cancels
// the wait. The action comes with the press, so holding and releasing must add nothing to the log.
TEST_F(CellTest, MouseSequences) {
    // The point (110, 130) is inside the thumbnail, which spans (100, 120) to (130, 160); (400,
    // 900) in the rows below is well outside the cell.
    const int16_t v = cThumbnailTop + 10, h = cLeft + 10;
    struct Case {
        const char* name;
        std::vector<MouseStep> steps;
        CallLog expected;
        bool tooltipShown;
    } cases[] = {
        {"the tooltip waits 1000 ms", {Move(v, h), Do([this] { PassFor(960); })}, {}, false},
        {"then shows", {Move(v, h), Do([this] { PassFor(1040); })}, {}, true},
        {"leaving first cancels it",
         {Move(v, h), Do([this] { PassFor(500); }), Move(400, 900), Do([this] { PassFor(800); })},
         {},
         false},
        {"a press on the thumbnail acts at once and hides the tooltip",
         {Move(v, h), Do([this] { PassFor(1040); }), Press(v, h)},
         {"thumbnail"},
         false},
        {"holding and releasing runs nothing more",
         {Press(v, h), Hold(v, h), Hold(v, h + 5), Release(v, h + 5)},
         {"thumbnail"},
         false},
        {"a press on the name",
         {Press(cLabelTop + 5, h), Release(cLabelTop + 5, h)},
         {"name"},
         false},
        {"the timer runs while the button is held",
         {Move(v, h), Press(v, h), Do([this] { PassFor(1040); })},
         {"thumbnail"},
         true},
        {"the pointer leaving hides a shown tooltip",
         {Move(v, h), Do([this] { PassFor(1040); }), Move(400, 900)},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        Run(c.steps);
        EXPECT_EQ(c.expected, log);
        EXPECT_EQ(c.tooltipShown, TooltipShown());
        // Takes the pointer off before the cell goes, so that in the next round the first move
        // over the new cell enters it afresh.
        Run({Move(400, 900)});
        DestroyWidgets();
    }
}

TEST_F(CellTest, TooltipFollowsThePointerUntilItShows) {
    struct Case {
        const char* name;
        int32_t side;
    } cases[] = {{"right of the pointer", VLImageInfoMolecule::cRightOfPoint},
                 {"left of the pointer", VLImageInfoMolecule::cLeftOfPoint}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.side);
        // The second move decides the place: with h = 150 the box starts at 147 on the right side,
        // or ends at 153 on the left side. The text is inset by 3, so its edge falls exactly on
        // the pointer's column.
        Run({Move(cThumbnailTop + 20, cLeft + 10), Move(cThumbnailTop + 25, cLeft + 30)});
        UUBoxBase<> box = cell->GetTooltip()->GetBoxVisual()->GetBounds();
        UUBoxBase<> text = cell->GetTooltip()->GetTextVisual()->GetBounds();
        if (c.side == VLImageInfoMolecule::cRightOfPoint) {
            EXPECT_EQ(cLeft + 30 - 3, box.left);
        } else {
            EXPECT_EQ(cLeft + 30 + 3, box.right);
        }
        EXPECT_EQ(box.left + 3, text.left);
        EXPECT_EQ(box.right - 3, text.right);
        EXPECT_LT(box.top, cThumbnailTop + 25);
        // After the wait the tooltip is shown, and the next move, still inside the cell, must no
        // longer take it along.
        PassFor(1040);
        Run({Move(cThumbnailTop + 5, cLeft + 5)});
        EXPECT_EQ(box, cell->GetTooltip()->GetBoxVisual()->GetBounds()); // shown: it stays
        Run({Move(400, 900)});
        DestroyWidgets();
    }
}

// A tooltip that its side would cut at the stage's edge is shifted to show whole; its size
// stays, and one that fits stays on its side of the point.
TEST_F(CellTest, TooltipStaysWholeInsideTheStage) {
    // The edges are taken from the stage rather than written as numbers, so the rows stay at the
    // edge if the stage's size changes.
    const UUBoxBase<> bounds = scene->GetStage()->GetStageBounds();
    // Without an area the edge comparisons below would say nothing.
    ASSERT_TRUE(bounds.HasArea());
    struct Case {
        const char* name;
        int32_t side;
        UUPointBase<> point;
        bool shifted;
    } cases[] = {
        {"right of a point at the right edge",
         VLImageInfoMolecule::cRightOfPoint,
         {200, int16_t(bounds.right - 10)},
         true},
        {"left of a point at the left edge", VLImageInfoMolecule::cLeftOfPoint, {200, 10}, true},
        {"at the top edge", VLImageInfoMolecule::cRightOfPoint, {2, 300}, true},
        {"right of a point with room", VLImageInfoMolecule::cRightOfPoint, {200, 300}, false},
        {"left of a point with room",
         VLImageInfoMolecule::cLeftOfPoint,
         {200, int16_t(bounds.right - 10)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.side);
        VLImageInfoMolecule* tooltip = cell->GetTooltip();
        // A place away from the edges gives the size to compare with, since shifting may move the
        // box but not shrink it.
        tooltip->SetLocation(UUPointBase<>(200, 300));
        UUBoxBase<> free = tooltip->GetBoxVisual()->GetBounds();
        tooltip->SetLocation(c.point);
        UUBoxBase<> box = tooltip->GetBoxVisual()->GetBounds();
        EXPECT_EQ(free.right - free.left, box.right - box.left);
        EXPECT_EQ(free.bottom - free.top, box.bottom - box.top);
        EXPECT_GE(box.left, bounds.left);
        EXPECT_LE(box.right, bounds.right);
        EXPECT_GE(box.top, bounds.top);
        EXPECT_LE(box.bottom, bounds.bottom);
        // Unshifted, the box overlaps its point by 3: it starts at h - 3 on the right side and
        // ends at h + 3 on the left side.
        bool onItsSide = c.side == VLImageInfoMolecule::cRightOfPoint ? box.left == c.point.h - 3
                                                                      : box.right == c.point.h + 3;
        // The row at the top edge is shifted only downwards, so its horizontal place still holds.
        // It is recognised by v being 2; another row with that v would be treated the same way.
        EXPECT_EQ(!c.shifted || c.point.v == 2, onItsSide);
        DestroyWidgets();
    }
}

// A scroll hands the cell another entry and back; each time the tooltip's text is rebuilt,
// and the tooltip stays where its point put it.
TEST_F(CellTest, TooltipKeepsItsPlaceWhenTheCellShowsAnotherEntry) {
    const UUBoxBase<> bounds = scene->GetStage()->GetStageBounds();
    ASSERT_TRUE(bounds.HasArea());
    struct Case {
        const char* name;
        int32_t side;
        UUPointBase<> point;
    } cases[] = {
        {"right of the pointer",
         VLImageInfoMolecule::cRightOfPoint,
         {cThumbnailTop + 20, cLeft + 10}},
        {"left of the pointer",
         VLImageInfoMolecule::cLeftOfPoint,
         {cThumbnailTop + 20, cLeft + 10}},
        {"shifted off the right edge",
         VLImageInfoMolecule::cRightOfPoint,
         {cThumbnailTop + 20, int16_t(bounds.right - 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.side);
        VLImageInfoMolecule* tooltip = cell->GetTooltip();
        tooltip->SetLocation(c.point);
        const UUBoxBase<> box = tooltip->GetBoxVisual()->GetBounds();
        const UUBoxBase<> text = tooltip->GetTextVisual()->GetBounds();
        // Three rounds, so that an error which adds up with each rebuild shows as well as one that
        // happens once.
        for (int32_t scroll = 1; scroll <= 3; ++scroll) {
            SCOPED_TRACE(scroll);
            // The cell goes to f02 and back to f01, so the text and its width are the same again
            // and the boxes can be compared exactly.
            cell->SetThumbnailData(list.entries[2]);
            cell->SetThumbnailData(list.entries[1]);
            EXPECT_EQ(box, tooltip->GetBoxVisual()->GetBounds());
            EXPECT_EQ(text, tooltip->GetTextVisual()->GetBounds());
        }
        DestroyWidgets();
    }
}

TEST_F(CellTest, EscapeRestoresTheNameAndReportsInTheNextPass) {
    Make();
    cell->MakeTextBoxEditable();
    // The field takes the focus in the pass after it is made, so keys sent before this would not
    // reach it.
    Pass();
    ASSERT_TRUE(cell->GetEditField()->HasFocus());
    // Changes the text first; otherwise the restored "f01" would prove nothing.
    cell->GetEditField()->Insert("new");
    Key(5);
    EXPECT_STREQ("f01", cell->GetEditableText());
    EXPECT_EQ(CallLog{}, log); // not from inside the field's own key handling
    Pass();
    EXPECT_EQ(CallLog{"dismissed"}, log);
    // Ends the edit: the field is gone, its getter gives null and the label is visible again.
    cell->MakeTextBoxUneditable();
    EXPECT_EQ(nullptr, cell->GetEditField());
    EXPECT_EQ(cVisible, cell->GetLabel()->GetVisibility());
    // One more pass shows that nothing is left waiting: the dismissal is reported once, and
    // closing the field does not report it again.
    Pass();
    EXPECT_EQ(CallLog{"dismissed"}, log);
}

// Covers both runs that an edit can leave waiting, the one that takes the focus and the one that
// accepts the text. Each time the cell is destroyed first, and the pass that follows must neither
// reach it nor log anything.
TEST_F(CellTest, DestroyedCellDropsItsPendingEditRuns) {
    Make();
    cell->MakeTextBoxEditable(); // the focus is taken in the next pass
    DestroyWidgets();
    Pass();
    Make();
    cell->MakeTextBoxEditable();
    Pass();
    Key(6); // Return: the accept runs in the next pass
    DestroyWidgets();
    Pass();
    EXPECT_EQ(CallLog{}, log);
}

// The frame and the label drawn on a renderer that records frames too.
class FrameRecorder : public RecordingRenderer {
public:
    // Frames are kept apart and not passed on to the base, so they add nothing to the recorded
    // draws: Painted() sees only rectangles.
    void DrawFrame(UUBoxBase<> const& box, UUPixelFormat_XRGB, int32_t width) override {
        frames.push_back(box);
        widths.push_back(width);
    }
    std::vector<UUBoxBase<>> frames;
    std::vector<int32_t> widths;
};
// The using declarations make DoDraw public and take over the constructors, so a test can draw the
// visual directly on a recorder, without a scene or stage.
struct TestFrame : VLFrameVisual {
    using VLFrameVisual::DoDraw;
    using VLFrameVisual::VLFrameVisual;
};
struct TestLabel : VLClippedTextVisual {
    using VLClippedTextVisual::DoDraw;
    using VLClippedTextVisual::VLClippedTextVisual;
};

// The pixels of a small box painted by the recorded rectangles: "#" painted, "." not.
std::vector<std::string> Painted(const std::vector<RecordedDraw>& draws, int16_t height,
                                 int16_t width) {
    // Boxes are half open: bottom and right are not painted. They must lie within height by width,
    // since the indices are not checked. Overlapping rectangles paint a pixel once, so the result
    // does not depend on how a ring is split up.
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
    for (const RecordedDraw& d : draws)
        for (int16_t v = d.box.top; v < d.box.bottom; ++v)
            for (int16_t h = d.box.left; h < d.box.right; ++h)
                rows[size_t(v)][size_t(h)] = '#';
    return rows;
}

// Boxes are top, left, bottom, right. In the first row the outer ring runs along the edge of 6 by
// 7 and the inner one along (1, 1, 5, 6), leaving rows 2 and 3 open from column 2 to 4. In the
// second row, shrinking the box by one gives left = right = 2, so there is no inner ring.
TEST(VLFrameVisualTest, TwoRingsInsideTheBounds) {
    struct Case {
        const char* name;
        UUBoxBase<> box;
        std::vector<std::string> painted; // over the 6 by 7 pixels from (0, 0)
    } cases[] = {
        {"a ring of two pixels",
         {0, 0, 6, 7},
         {"#######", "#######", "##...##", "##...##", "#######", "#######"}},
        {"two pixels wide: the outer ring only",
         {1, 1, 5, 3},
         {".......", ".##....", ".##....", ".##....", ".##....", "......."}},
        {"two pixels high",
         {2, 0, 4, 5},
         {".......", ".......", "#####..", "#####..", ".......", "......."}},
        {"three wide: the inner ring fills the middle",
         {0, 0, 5, 3},
         {"###....", "###....", "###....", "###....", "###....", "......."}},
        {"one pixel",
         {3, 3, 4, 4},
         {".......", ".......", ".......", "...#...", ".......", "......."}},
        {"empty", {4, 4, 4, 6}, {".......", ".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFrame frame(c.box, 1, UUPixelFormat_XRGB{0xFF0000});
        FrameRecorder renderer;
        frame.DoDraw(&renderer);
        EXPECT_EQ(c.painted, Painted(renderer.draws, 6, 7));
        // The painted pixels cannot show a rectangle without area or one in the wrong colour, so
        // each draw is checked by itself.
        for (const RecordedDraw& d : renderer.draws) {
            EXPECT_EQ(0xFF0000u, d.colour);
            EXPECT_TRUE(d.box.HasArea());
        }
    }
}

// The clip in force while drawing is the intersection of the label's box and the renderer's clip:
// (10, 10, 40, 50) with (0, 30, 537, 980) gives (10, 30, 40, 50). If that is empty, nothing is
// drawn.
TEST(VLClippedTextVisualTest, DrawsOnlyInsideItsBoxAndRestoresTheClip) {
    MMSystemFont font("DejaVu Sans", 10);
    struct Case {
        const char* name;
        UUBoxBase<> box;
        UUBoxBase<> rendererClip;
        bool drawn;
        UUBoxBase<> clipWhileDrawing;
    } cases[] = {
        {"clipped to its box", {10, 10, 40, 50}, {0, 0, 537, 980}, true, {10, 10, 40, 50}},
        {"and to the renderer's clip", {10, 10, 40, 50}, {0, 30, 537, 980}, true, {10, 30, 40, 50}},
        {"zero width draws nothing", {10, 10, 40, 10}, {0, 0, 537, 980}, false, {}},
        {"outside the renderer's clip", {10, 10, 40, 50}, {100, 100, 200, 200}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLabel label(c.box, 1);
        label.SetAttributes(&font, UUPixelFormat_XRGB{0}, MMVerticalTextAlign(0),
                            MMHorizontalTextAlign(0));
        label.SetText("name", 0);
        // Setting the text must not resize the label; its box is what the text is clipped to.
        EXPECT_EQ(c.box, label.GetBounds());
        FrameRecorder renderer;
        renderer.SetClipping(c.rendererClip);
        label.DoDraw(&renderer);
        // Has to be an assertion that stops the test, because the next lines read the first draw.
        ASSERT_EQ(c.drawn ? 1u : 0u, renderer.draws.size());
        if (c.drawn) {
            EXPECT_EQ(c.clipWhileDrawing, renderer.draws[0].clip);
        }
        // Checked for the undrawn rows too: a clip left narrowed would cut whatever is drawn next
        // on the same renderer.
        EXPECT_EQ(c.rendererClip, renderer.GetClipping());
    }
}

} // namespace
