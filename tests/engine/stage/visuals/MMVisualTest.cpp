// Visuals: invalidation of the old and the new area on every change, only while visible
// and enclosed, the hit test's kinds, and the layer setter's effect on the enclosure.
#include "MMVisual.h"

#include <gtest/gtest.h>

#include "MM2DTextBasedVisual.h"
#include "MM2DVisual.h"
#include "MMMouseContext.h"
#include "RecordingRenderer.h"
#include "VisualRecording.h"

namespace {

using Boxes = std::vector<UUBoxBase<>>;

// Deriving from ViewedEnclosure gives a test body the enclosure and services as members and lets
// it pass this to Enclosed. GoogleTest builds a new fixture for each test, so no visual or
// recorded box carries over from one test to the next.
class Visual : public ::testing::Test, public ViewedEnclosure {};

// Keeps a visual in the enclosure for one scope, as its molecule would.
class Enclosed {
public:
    // Take() drops the invalidation that entering the enclosure records. A test's first own Take()
    // then shows just what its own changes caused.
    Enclosed(ViewedEnclosure* viewed, MMVisual* visual) : mViewed(viewed), mVisual(visual) {
        mViewed->enclosure.AddVisual(mVisual);
        mViewed->services.Take();
    }
    // A copy would remove the same visual a second time when it is destroyed.
    Enclosed(Enclosed const&) = delete;
    Enclosed& operator=(Enclosed const&) = delete;
    // Tests declare the visual first and its Enclosed after it, so this runs while the visual
    // still exists and the enclosure keeps no pointer to a dead object.
    ~Enclosed() { mViewed->enclosure.RemoveVisual(mVisual); }

private:
    // Both pointers are borrowed, so the enclosure and the visual must outlive this object.
    ViewedEnclosure* mViewed;
    MMVisual* mVisual;
};

TEST_F(Visual, EnteringAndLeavingTheEnclosureInvalidatesTheArea) {
    MM2DSolidBoxVisual box(UUPixelFormat_XRGB{1}, UUBoxBase<>(10, 10, 20, 20), 1);
    enclosure.AddVisual(&box);
    EXPECT_EQ(Boxes{UUBoxBase<>(10, 10, 20, 20)}, services.Take());
    enclosure.RemoveVisual(&box);
    EXPECT_EQ(Boxes{UUBoxBase<>(10, 10, 20, 20)}, services.Take());
    EXPECT_EQ(nullptr, box.GetEnclosure());

    ViewedEnclosure other;
    other.enclosure.AddVisual(&box);
    // The box now belongs to the other enclosure. Removing it from one that does not list it must
    // not clear the pointer to the enclosure that does.
    enclosure.RemoveVisual(&box);
    EXPECT_EQ(&other.enclosure, box.GetEnclosure()) << "not listed here: left alone";
    // other is declared after box and dies first, so the box is taken out before then.
    other.enclosure.RemoveVisual(&box);
}

TEST_F(Visual, ChangesInvalidateTheOldAndTheNewArea) {
    MM2DSolidBoxVisual box(UUPixelFormat_XRGB{1}, UUBoxBase<>(10, 10, 20, 20), 1);
    Enclosed enclosedBox(this, &box);
    // The size stays 10 by 10, so (10,10,20,20) becomes (30,40,40,50). The old area is reported
    // first, because what lay beneath it must be drawn again.
    box.SetLocation(UUPointBase<>(30, 40));
    EXPECT_EQ((Boxes{UUBoxBase<>(10, 10, 20, 20), UUBoxBase<>(30, 40, 40, 50)}), services.Take());
    // Both setters get the values the box already has, one as a location and one as bounds, and
    // neither may record anything.
    box.SetLocation(UUPointBase<>(30, 40));
    box.SetBounds(UUBoxBase<>(30, 40, 40, 50));
    EXPECT_TRUE(services.Take().empty()) << "no change, no invalidation";
    box.SetBounds(UUBoxBase<>(0, 0, 5, 5));
    EXPECT_EQ((Boxes{UUBoxBase<>(30, 40, 40, 50), UUBoxBase<>(0, 0, 5, 5)}), services.Take());
    // A new layer can change what covers what but not where the box is, so its area is expected
    // once and not as an old and a new box.
    box.SetLayer(4);
    EXPECT_EQ((Boxes{UUBoxBase<>(0, 0, 5, 5)}), services.Take());
}

TEST_F(Visual, AnInvisibleVisualInvalidatesNothingUntilShown) {
    MM2DSolidBoxVisual box(UUPixelFormat_XRGB{1}, UUBoxBase<>(10, 10, 20, 20), 1);
    Enclosed enclosedBox(this, &box);
    box.SetVisibility(cInvisible);
    EXPECT_EQ(Boxes{UUBoxBase<>(10, 10, 20, 20)}, services.Take());
    // The move to (50,50) goes unrecorded while the box is hidden. Hiding already reported the old
    // place, so showing it later needs to report the new one alone.
    box.SetLocation(UUPointBase<>(50, 50));
    EXPECT_TRUE(services.Take().empty());
    box.SetVisibility(cVisible);
    EXPECT_EQ(Boxes{UUBoxBase<>(50, 50, 60, 60)}, services.Take());
}

TEST_F(Visual, ClickAreasInvalidateNothing) {
    MM2DBoxVisual area(UUBoxBase<>(10, 10, 20, 20), 1);
    Enclosed enclosedArea(this, &area);
    area.SetLocation(UUPointBase<>(50, 50));
    area.SetVisibility(cInvisible);
    EXPECT_TRUE(services.Take().empty());
}

TEST_F(Visual, SetCenterLocationHalvesTowardZero) {
    // The box is 11 wide and 21 high, and the halves are cut to 5 and 10. The left edge becomes 50
    // - 5 = 45 and the top 50 - 10 = 40, with the size unchanged. No enclosure is needed for this.
    MM2DSolidBoxVisual box(UUPixelFormat_XRGB{0}, UUBoxBase<>(0, 0, 11, 21), 1);
    box.SetCenterLocation(UUPointBase<>(50, 50));
    EXPECT_EQ(UUBoxBase<>(45, 40, 56, 61), box.GetBounds());
}

TEST_F(Visual, HitTestsYieldTheInterpreterADeadZoneOrNothing) {
    // This made-up address is compared but must not be dereferenced, so the hit test may do no
    // more than hand the pointer on.
    MMMouseInterpreter* interpreter = reinterpret_cast<MMMouseInterpreter*>(0x20);
    MM2DBoxVisual withInterpreter(UUBoxBase<>(0, 0, 10, 10), 1);
    withInterpreter.SetMouseInterpreter(interpreter);
    MM2DBoxVisual withoutInterpreter(UUBoxBase<>(0, 0, 10, 10), 1);
    MM2DSolidBoxVisual solid(UUPixelFormat_XRGB{0}, UUBoxBase<>(0, 0, 10, 10), 1);
    MM2DPointTextVisual text(UUPointBase<>(5, 5), "hit me", 1);
    struct Case {
        const char* name;
        MMPlanarVisual const* visual;
        UUPointBase<> point;
        MMMouseContext::KindEnum kind;
    };
    const Case cases[] = {
        {"interpreter", &withInterpreter, UUPointBase<>(9, 9), MMMouseContext::cInterpreter},
        {"bottom-right edge is outside", &withInterpreter, UUPointBase<>(10, 9),
         MMMouseContext::cNothing},
        {"click area without interpreter", &withoutInterpreter, UUPointBase<>(0, 0),
         MMMouseContext::cDeadZone},
        {"solid box", &solid, UUPointBase<>(5, 5), MMMouseContext::cDeadZone},
        {"text is never hit", &text, UUPointBase<>(5, 5), MMMouseContext::cNothing},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps the kind and interpreter of one hit from showing up
        // in the next.
        MMMouseContext context;
        c.visual->GetMouseContext(c.point, &context);
        EXPECT_EQ(c.kind, context.GetKind());
        EXPECT_EQ(c.kind == MMMouseContext::cInterpreter ? interpreter : nullptr,
                  context.GetInterpreter());
    }
}

TEST_F(Visual, ChangingTheLayerMarksTheEnclosureUnsortedEvenWithoutReordering) {
    MM2DSolidBoxVisual low(UUPixelFormat_XRGB{1}, UUBoxBase<>(0, 0, 10, 10), 1);
    MM2DSolidBoxVisual high(UUPixelFormat_XRGB{1}, UUBoxBase<>(0, 0, 10, 10), 5);
    Enclosed enclosedLow(this, &low);
    Enclosed enclosedHigh(this, &high);
    EXPECT_TRUE(enclosure.IsSorted());
    // The layer goes from 5 to 6 while the other visual stays at 1, so the order is the same as
    // before. The flag must drop all the same, since the setter is not expected to compare
    // neighbours.
    high.SetLayer(6);
    EXPECT_FALSE(enclosure.IsSorted());
}

// 2D drawing: once per dirty box that meets the bounds, clipped to it.
TEST(MM2DVisualDraw, DrawsOncePerDirtyBoxMeetingTheBoundsClippedToIt) {
    struct Case {
        const char* name;
        UUBoxBase<> bounds;
        std::vector<UUBoxBase<>> region;
        UUBoxBase<> rendererClip;
        // The clip boxes expected at the draws, in drawing order; an empty list means that nothing
        // is drawn.
        std::vector<UUBoxBase<>> clips;
    };
    // Each expected clip is the overlap of a dirty box, the bounds and the renderer's clip box. In
    // the second case (0,0,5,20) is cut to (0,0,5,10) and (8,8,30,30) to (8,8,10,10). The last
    // case has left and right both at 5, so it has no area to meet.
    const Case cases[] = {
        {"one box meets the bounds",
         UUBoxBase<>(0, 0, 10, 10),
         {UUBoxBase<>(0, 0, 5, 5), UUBoxBase<>(20, 20, 30, 30)},
         UUBoxBase<>(0, 0, 537, 980),
         {UUBoxBase<>(0, 0, 5, 5)}},
        {"two boxes, each clipped to the bounds",
         UUBoxBase<>(0, 0, 10, 10),
         {UUBoxBase<>(0, 0, 5, 20), UUBoxBase<>(8, 8, 30, 30)},
         UUBoxBase<>(0, 0, 537, 980),
         {UUBoxBase<>(0, 0, 5, 10), UUBoxBase<>(8, 8, 10, 10)}},
        {"and to the renderer's clip box",
         UUBoxBase<>(0, 0, 10, 10),
         {UUBoxBase<>(0, 0, 10, 10)},
         UUBoxBase<>(2, 3, 4, 5),
         {UUBoxBase<>(2, 3, 4, 5)}},
        {"empty bounds are never drawn",
         UUBoxBase<>(5, 5, 5, 20),
         {UUBoxBase<>(0, 0, 30, 30)},
         UUBoxBase<>(0, 0, 537, 980),
         {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer renderer;
        renderer.SetClipping(c.rendererClip);
        MM2DSolidBoxVisual box(UUPixelFormat_XRGB{9}, c.bounds, 1);
        MMVisualDrawContext context{&renderer, MMRegion()};
        for (UUBoxBase<> const& b : c.region)
            context.region.Union(b);
        box.Draw(context);
        std::vector<UUBoxBase<>> clips;
        for (RecordedDraw const& draw : renderer.draws)
            clips.push_back(draw.clip);
        EXPECT_EQ(c.clips, clips);
        // A draw must leave the renderer as it found it, with the caller's clip box in place and
        // the state depth back at 0.
        EXPECT_EQ(c.rendererClip, renderer.GetClipping());
        EXPECT_EQ(0, renderer.stateDepth);
    }
}

} // namespace
