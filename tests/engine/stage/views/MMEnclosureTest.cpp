// Enclosures: visuals drawn lowest layer first and hit-tested from the top, sorted lazily
// (also by a hit test through a const enclosure), and invalidation handed to every view.
#include "MMEnclosure.h"

#include <gtest/gtest.h>

#include "MM2DVisual.h"
#include "MMMouseContext.h"
#include "StageFixture.h"
#include "VisualRecording.h"

namespace {

// Makes a distinct, non-null pointer for each id, such as 0x120 for id 2. No interpreter exists at
// that address; the tests just compare the pointer and must not call through it.
MMMouseInterpreter* FakeInterpreter(int32_t id) {
    return reinterpret_cast<MMMouseInterpreter*>(uintptr_t(0x100 + 0x10 * id));
}

// Each visual covers the same box, so layer and insertion order alone decide which one is drawn
// last or hit first.
class Enclosure : public StageFixture {
protected:
    Enclosure() {
        act = ChangeToTestAct();
        enclosure = act->AddOwnedEnclosure();
        scene = act->AddOwnedScene("e", enclosure);
    }
    // A solid box over (0, 0, 10, 10) whose colour and interpreter name it by its id.
    MMPlanarVisual* AddVisual(int32_t id, int32_t layer) {
        MMPlanarVisual* visual =
            AddSolidBox(act, scene, UUBoxBase<>(0, 0, 10, 10), layer, uint32_t(id))->GetVisual();
        visual->SetMouseInterpreter(FakeInterpreter(id));
        // The ids passed in must run 0, 1, 2 and so on, because HitOrder() uses the index in this
        // vector as the id.
        visuals.push_back(visual);
        return visual;
    }
    // Clears the recorded draws, has the enclosure repaint the shared box and reads each visual's
    // id back from its colour.
    std::vector<int32_t> DrawOrder() {
        display.renderer.draws.clear();
        enclosure->UpdateOffscreen(MMRegion(UUBoxBase<>(0, 0, 10, 10)));
        std::vector<int32_t> order;
        for (RecordedDraw const& draw : display.renderer.draws)
            order.push_back(int32_t(draw.colour));
        return order;
    }
    // Hides the visual hit each time, to read the whole order of the hit test.
    std::vector<int32_t> HitOrder() {
        std::vector<int32_t> order;
        MMEnclosure const& constEnclosure = *enclosure;
        for (size_t i = 0; i < visuals.size(); ++i) {
            MMMouseContext context;
            constEnclosure.GetMouseContext(UUPointBase<>(5, 5), &context);
            for (size_t v = 0; v < visuals.size(); ++v)
                if (FakeInterpreter(int32_t(v)) == context.GetInterpreter()) {
                    order.push_back(int32_t(v));
                    visuals[v]->SetVisibility(cInvisible);
                }
        }
        // Makes the visuals visible again, so the enclosure is left as it was found.
        for (MMPlanarVisual* visual : visuals)
            visual->SetVisibility(cVisible);
        return order;
    }

    TestAct* act;
    MM2DPlanarEnclosure* enclosure;
    MMScene* scene;
    std::vector<MMPlanarVisual*> visuals; // by id
};

TEST_F(Enclosure, DrawsLowestLayerFirstAndHitTestsFromTheTop) {
    struct Case {
        const char* name;
        std::vector<int32_t> layers; // of ids 0, 1, 2...
        std::vector<int32_t> drawn;
        std::vector<int32_t> hit;
    };
    const Case cases[] = {
        {"layers 5, 3, 7", {5, 3, 7}, {1, 0, 2}, {2, 0, 1}},
        {"equal layers: insertion order, hit in reverse", {4, 4}, {0, 1}, {1, 0}},
        {"ascending", {1, 2, 3}, {0, 1, 2}, {2, 1, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new act, enclosure and scene. The list of visuals is emptied too, since
        // its pointers belong to the act before and its indices must start again at id 0.
        act = ChangeToTestAct();
        enclosure = act->AddOwnedEnclosure();
        scene = act->AddOwnedScene("e", enclosure);
        visuals.clear();
        for (size_t id = 0; id < c.layers.size(); ++id)
            AddVisual(int32_t(id), c.layers[id]);
        EXPECT_EQ(c.drawn, DrawOrder());
        EXPECT_EQ(c.hit, HitOrder());
    }
}

// Adding on a layer equal to or above the last one keeps the order, as 1, 1, 3 does. Layer 2 after
// layer 3 breaks it, and the enclosure merely notes that instead of sorting at once.
TEST_F(Enclosure, AddingInAscendingLayerOrderKeepsItSorted) {
    AddVisual(0, 1);
    AddVisual(1, 1);
    AddVisual(2, 3);
    EXPECT_TRUE(enclosure->IsSorted());
    AddVisual(3, 2);
    EXPECT_FALSE(enclosure->IsSorted());
}

// Raising id 0 from layer 1 to 3 puts it above id 1 on layer 2. The hit test must sort before it
// searches, or it would still find id 1 on top, and the drawing afterwards uses the same new
// order.
TEST_F(Enclosure, ALayerChangeIsSortedAtTheNextHitTestEvenThroughAConstEnclosure) {
    AddVisual(0, 1);
    AddVisual(1, 2);
    visuals[0]->SetLayer(3);
    EXPECT_FALSE(enclosure->IsSorted()) << "not sorted at once";
    MMEnclosure const& constEnclosure = *enclosure;
    MMMouseContext context;
    constEnclosure.GetMouseContext(UUPointBase<>(5, 5), &context);
    EXPECT_EQ(FakeInterpreter(0), context.GetInterpreter());
    EXPECT_TRUE(enclosure->IsSorted());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int32_t>{1, 0}), DrawOrder());
}

TEST(MMEnclosureInvalidation, EveryViewGetsTheBoxAndEmptyBoxesAreIgnored) {
    ViewedEnclosure viewed;
    RecordingViewServices second;
    // A second view on the same enclosure, declared after both objects it refers to and so
    // destroyed before them.
    MMView other(&second, &viewed.enclosure, UUBoxBase<>(0, 0, 100, 100), 1);
    // Drops the redraw that making the view caused.
    second.Take();
    // The first box has no height, as top and bottom are both 5. The second has its right edge, 5,
    // left of its left edge, 10. Neither has an area to redraw.
    viewed.enclosure.InvalidateOffscreenBox(UUBoxBase<>(5, 5, 5, 10));
    viewed.enclosure.InvalidateOffscreenBox(UUBoxBase<>(5, 10, 8, 5));
    EXPECT_TRUE(viewed.services.boxes.empty());
    viewed.enclosure.InvalidateOffscreenBox(UUBoxBase<>(5, 5, 8, 10));
    EXPECT_EQ(1u, viewed.services.Take().size());
    // Exactly one box here also shows that the two empty ones did not reach the second view.
    EXPECT_EQ(1u, second.Take().size());
}

} // namespace
