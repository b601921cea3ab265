// Views: registration, conversions between the enclosure and the parent, invalidation
// clipped to the viewport, the setters' redraws, and the hit test through a view.
#include "MMView.h"

#include <gtest/gtest.h>

#include "MM2DVisual.h"
#include "MMMouseContext.h"
#include "VisualRecording.h"

namespace {

using Boxes = std::vector<UUBoxBase<>>;

// The viewport has its top left at (100, 100) and the enclosure is scrolled 50 to the right, so a
// parent point is the local one plus (100, 100) minus (0, 50). The expected numbers in the tests
// below follow from that.
class View : public ::testing::Test {
protected:
    View() {
        view.SetOffset(UUDeltaBase<>(0, 50));
        // Forgets the redraws from making and scrolling the view, so each test starts with none
        // recorded.
        services.Take();
    }
    RecordingViewServices services;
    MM2DPlanarEnclosure enclosure{nullptr};
    // Declared last because it refers to the two members above, and it has to be destroyed before
    // them.
    MMView view{&services, &enclosure, UUBoxBase<>(100, 100, 200, 300), 2};
};

// The inner scope ends the view's life while the services can still be asked. Take() empties the
// list in between, so the second comparison sees the destructor's redraw alone.
TEST(MMViewLifetime, RegistersAndRedrawsItsViewportWhenMadeAndWhenGone) {
    RecordingViewServices services;
    MM2DPlanarEnclosure enclosure{nullptr};
    {
        MMView view(&services, &enclosure, UUBoxBase<>(1, 2, 3, 4), 0);
        EXPECT_EQ(1, services.added);
        EXPECT_EQ(Boxes{UUBoxBase<>(1, 2, 3, 4)}, services.Take());
    }
    EXPECT_EQ(1, services.removed);
    EXPECT_EQ(Boxes{UUBoxBase<>(1, 2, 3, 4)}, services.Take());
}

// Local (10, 60) becomes 10 + 100 = 110 down and 60 + 100 - 50 = 110 across. The box starting at
// local column 0 lands at 50, left of the viewport, which shows that conversion does not clip.
// Each conversion back returns the starting value.
TEST_F(View, ConvertsBetweenTheEnclosureAndTheParent) {
    UUPointBase<> local(10, 60);
    view.ConvertPointFromLocalToParent(&local);
    EXPECT_EQ(UUPointBase<>(110, 110), local);
    UUPointBase<> parent(150, 150);
    view.ConvertPointFromParentToLocal(&parent);
    EXPECT_EQ(UUPointBase<>(50, 100), parent);
    UUBoxBase<> box(0, 0, 10, 10);
    view.ConvertBoxFromLocalToParent(&box);
    EXPECT_EQ(UUBoxBase<>(100, 50, 110, 60), box);
    view.ConvertBoxFromParentToLocal(&box);
    EXPECT_EQ(UUBoxBase<>(0, 0, 10, 10), box);
    MMRegion region(UUBoxBase<>(100, 100, 110, 110));
    view.ConvertRegionFromParentToLocal(&region);
    EXPECT_EQ(UUBoxBase<>(0, 50, 10, 60), region.GetBounds());
    view.ConvertRegionFromLocalToParent(&region);
    EXPECT_EQ(UUBoxBase<>(100, 100, 110, 110), region.GetBounds());
}

// The box is converted first and clipped afterwards. The straddling one becomes (100, 50, 300,
// 250) in the parent and is cut to (100, 100, 200, 250); the outside one ends at column 90, short
// of the viewport, and is not passed on at all.
TEST_F(View, InvalidationIsClippedToTheViewportAndNeedsAVisibleView) {
    struct Case {
        const char* name;
        UUBoxBase<> local;
        Boxes expected;
    };
    const Case cases[] = {
        {"inside", UUBoxBase<>(10, 60, 20, 70), {UUBoxBase<>(110, 110, 120, 120)}},
        {"straddling", UUBoxBase<>(0, 0, 200, 200), {UUBoxBase<>(100, 100, 200, 250)}},
        {"outside", UUBoxBase<>(0, 0, 10, 40), {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        view.InvalidateOffscreenBox(c.local);
        EXPECT_EQ(c.expected, services.Take());
    }
    view.SetVisibility(cInvisible);
    // Hiding the view redraws its viewport once, and that box must not be mistaken for one from
    // the call below.
    services.Take();
    view.InvalidateOffscreenBox(UUBoxBase<>(10, 60, 20, 70));
    EXPECT_TRUE(services.Take().empty());
}

TEST_F(View, SettersRedrawTheViewportOnlyOnARealChange) {
    UUBoxBase<> viewport(100, 100, 200, 300);
    // These are the values the fixture already gave the view, so none of the three calls may
    // redraw or notify.
    view.SetLayer(2);
    view.SetOffset(UUDeltaBase<>(0, 50));
    view.SetVisibility(cVisible);
    EXPECT_TRUE(services.Take().empty());
    EXPECT_EQ(0, services.layerChanges + services.visibilityChanges);

    view.SetLayer(3);
    EXPECT_EQ(Boxes{viewport}, services.Take());
    EXPECT_EQ(1, services.layerChanges);
    view.SetVisibility(cInvisible);
    EXPECT_EQ(Boxes{viewport}, services.Take()) << "hiding redraws";
    EXPECT_EQ(1, services.visibilityChanges);
    // Changes to a hidden view are stored without a redraw. They show when the view does: the
    // redraw after showing it covers the new viewport.
    view.SetViewport(UUBoxBase<>(0, 0, 10, 10));
    view.SetOffset(UUDeltaBase<>());
    EXPECT_TRUE(services.Take().empty()) << "hidden";
    view.SetVisibility(cVisible);
    EXPECT_EQ(Boxes{UUBoxBase<>(0, 0, 10, 10)}, services.Take()) << "showing redraws";
    view.SetViewport(viewport);
    // Moving a visible view redraws the area it leaves as well as the one it takes, in that order.
    EXPECT_EQ((Boxes{UUBoxBase<>(0, 0, 10, 10), viewport}), services.Take());
}

TEST_F(View, AHitRecordsTheViewOnceAndADeadZoneRecordsNone) {
    // A made-up address that serves for comparison and must not be called through.
    MMMouseInterpreter* interpreter = reinterpret_cast<MMMouseInterpreter*>(0x40);
    MM2DBoxVisual button(UUBoxBase<>(0, 0, 100, 100), 1);
    button.SetMouseInterpreter(interpreter);
    // Lies over the button's right part on a higher layer and has no interpreter, which makes it a
    // dead zone: it stops the hit instead of letting the button below have it.
    MM2DBoxVisual deadZone(UUBoxBase<>(0, 80, 100, 100), 2);
    enclosure.AddVisual(&button);
    enclosure.AddVisual(&deadZone);

    MMMouseContext hit;
    // Converts to local (50, 70), on the button and left of the dead zone, which starts at column
    // 80. The second point, 20 further right, falls on column 90, inside it.
    view.GetMouseContext(UUPointBase<>(150, 120), &hit);
    EXPECT_EQ(interpreter, hit.GetInterpreter());
    ASSERT_EQ(1, hit.GetViewCount());
    EXPECT_EQ(&view, hit.GetView(0));

    MMMouseContext shielded;
    view.GetMouseContext(UUPointBase<>(150, 140), &shielded);
    EXPECT_EQ(MMMouseContext::cDeadZone, shielded.GetKind());
    EXPECT_EQ(0, shielded.GetViewCount());

    // The enclosure belongs to the fixture and outlives these local visuals, so both must be taken
    // out before the test returns.
    enclosure.RemoveVisual(&deadZone);
    enclosure.RemoveVisual(&button);
}

} // namespace
