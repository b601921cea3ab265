// Acts: hit tests from the top view down to an interpreter or a dead zone, activation and
// capture, the cursor, key routing to the focused scene, and the 2D pipeline from
// invalidation through the views to drawing and the screen copy.
#include "MMAct.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "MM2DAct.h"
#include "StageFixture.h"

namespace {

// A press carries the held flag too, which is why the logs below show 3 for a press, 1 for a held
// move, 4 for a release and 0 for a plain move.
constexpr uint32_t cPress = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonHeld;
constexpr uint32_t cHeld = MMMouseEvent::cButtonHeld;
constexpr uint32_t cRelease = MMMouseEvent::cButtonReleased;

class ActRouting : public StageFixture {
protected:
    // A second enclosure with its own scene, shown by a view at the layer.
    MMScene* AddLayer(TestAct* act, std::string const& name, UUBoxBase<> const& viewport,
                      int32_t layer, MMView** view = nullptr) {
        // View and scene meet in this enclosure: visuals are added through the scene, and the view
        // shows them. It has to exist before either.
        MM2DPlanarEnclosure* enclosure = act->AddOwnedEnclosure();
        MMView* added = act->AddOwnedView(viewport, layer, enclosure);
        // Handed out so that a test can move, hide or finalize the view after the act has been set
        // up.
        if (view)
            *view = added;
        return act->AddOwnedScene(name, enclosure);
    }
    // Coordinates are vertical first, as in the boxes and in the logged "at 20,30" style of
    // points.
    void Mouse(int16_t v, int16_t h, uint32_t flags = 0) {
        stage.ProcessMouseEvent(MouseAt(v, h, flags));
    }
    Log Take() {
        // Swapping leaves the shared log empty, so the next call returns just what happened since
        // this one.
        Log taken;
        taken.swap(log);
        return taken;
    }
};

TEST_F(ActRouting, HitTestStopsAtTheTopmostViewThatYieldsAnInterpreterOrDeadZone) {
    struct Case {
        const char* name;
        // To be read against the main view's layer, which is 2: a layer of 3 lies above it, 1
        // below, and 2 ties.
        int32_t upperLayer;
        bool upperVisible;
        bool upperDeadZone;
        bool upperHitsPoint;
        const char* expected; // first log line, or "" for nothing active
    };
    const Case cases[] = {
        {"higher layer wins", 3, true, false, true, "upper activate"},
        {"lower layer loses", 1, true, false, true, "lower activate"},
        {"equal layer: the view added later", 2, true, false, true, "upper activate"},
        {"invisible view is skipped", 3, false, false, true, "lower activate"},
        {"dead zone shields what lies below", 3, true, true, true, ""},
        {"a view whose visuals yield nothing does not stop", 3, true, false, false,
         "lower activate"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MMView* upperView = nullptr;
        TestAct* act = ChangeToTestAct([&](TestAct* a) {
            AddButton(a, a->GetScene(), "lower", UUBoxBase<>(0, 0, 100, 100), 1);
            MMScene* upper =
                AddLayer(a, "upper", UUBoxBase<>(0, 0, 100, 100), c.upperLayer, &upperView);
            // The second box misses the mouse at 10,10 although the view's viewport covers it, so
            // the search has to go on to the view below.
            UUBoxBase<> box =
                c.upperHitsPoint ? UUBoxBase<>(0, 0, 100, 100) : UUBoxBase<>(60, 60, 100, 100);
            // A solid box has no interpreter. Being hit, it ends the search with nothing active,
            // unlike a visual that is missed.
            if (c.upperDeadZone)
                AddSolidBox(a, upper, box, 1, 0);
            else
                AddButton(a, upper, "upper", box, 1);
        });
        if (!c.upperVisible)
            upperView->SetVisibility(cInvisible);
        // Drops what the setup logged, so the first line below comes from the mouse event.
        Take();
        Mouse(10, 10);
        Log got = Take();
        if (*c.expected) {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(c.expected, got.front());
            EXPECT_EQ(MMMouseContext::cInterpreter, act->GetActiveMouseContext().GetKind());
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(nullptr, act->GetActiveMouseContext().GetInterpreter());
            EXPECT_EQ(0, host.systemCursors.back());
        }
    }
}

TEST_F(ActRouting, InterpreterGetsThePointInItsViewsCoordinates) {
    MMView* view = nullptr;
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        MMScene* scene = AddLayer(a, "inner", UUBoxBase<>(100, 100, 200, 300), 3, &view);
        AddButton(a, scene, "button", UUBoxBase<>(0, 0, 200, 200), 1);
    });
    view->SetOffset(UUDeltaBase<>(0, 50));
    Take();
    Mouse(150, 150, cPress);
    // The viewport's corner is taken off and the view's offset added: 150 - 100 + 0 = 50 down and
    // 150 - 100 + 50 = 100 across.
    EXPECT_EQ((Log{"button activate", "button event 3 at 50,100"}), Take());
    ASSERT_EQ(1, act->GetActiveMouseContext().GetViewCount());
    EXPECT_EQ(view, act->GetActiveMouseContext().GetView(0));
}

TEST_F(ActRouting, CapturedInterpreterKeepsTheMouseUntilItLetsGo) {
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        // The last argument makes the button capture the mouse on a press.
        AddButton(a, a->GetScene(), "button", UUBoxBase<>(10, 10, 50, 50), 1, true);
    });
    Take();
    Mouse(20, 20, cPress);
    // Far outside the button's box, yet the event goes to it: during a capture no hit test chooses
    // the receiver.
    Mouse(500, 900, cHeld);
    EXPECT_TRUE(act->IsCaptured());
    Mouse(500, 900, cRelease);
    EXPECT_FALSE(act->IsCaptured());
    // The release still reached the button and ended the capture. This move is free again and hits
    // nothing, so it adds no event line.
    Mouse(500, 900);
    EXPECT_EQ((Log{"button activate", "button event 3 at 20,20", "button event 1 at 500,900",
                   "button event 4 at 500,900", "button deactivate"}),
              Take());
}

TEST_F(ActRouting, MovingBetweenInterpretersDeactivatesTheOldOneFirst) {
    ChangeToTestAct([&](TestAct* a) {
        AddButton(a, a->GetScene(), "A", UUBoxBase<>(0, 0, 50, 50), 1);
        AddButton(a, a->GetScene(), "B", UUBoxBase<>(0, 50, 50, 100), 1);
    });
    Take();
    Mouse(10, 10);
    Mouse(20, 20);
    Mouse(10, 60);
    // The second move inside A brings no new activation. On the way to B, A is deactivated before
    // B is activated, so the two are not active together.
    EXPECT_EQ((Log{"A activate", "A event 0 at 10,10", "A event 0 at 20,20", "A deactivate",
                   "B activate", "B event 0 at 10,60"}),
              Take());
}

TEST_F(ActRouting, SystemCursorFollowsTheInterpreterUnderThePointer) {
    MMCursor* hand = stage.GetCursorSet().GetCursor(1);
    ChangeToTestAct([&](TestAct* a) {
        AddButton(a, a->GetScene(), "A", UUBoxBase<>(0, 0, 50, 50), 1, false, hand);
        // This box covers the right half of the button on a higher layer and acts as a dead zone
        // there.
        AddSolidBox(a, a->GetScene(), UUBoxBase<>(0, 25, 50, 50), 2, 0);
    });
    // Forgets the cursors set while the act was being changed.
    host.systemCursors.clear();
    Mouse(10, 10);
    Mouse(10, 30);
    Mouse(300, 300);
    // The hand is cursor 1. Both the dead zone and the empty place give 0, and the repeated 0
    // shows that the cursor is set again even when it stays the same.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 0}), host.systemCursors);
}

TEST_F(ActRouting, NoMouseEventEndsTheCaptureAndDeactivates) {
    TestAct* act = ChangeToTestAct(
        [&](TestAct* a) { AddButton(a, a->GetScene(), "A", UUBoxBase<>(0, 0, 50, 50), 1, true); });
    Mouse(10, 10, cPress);
    ASSERT_TRUE(act->IsCaptured());
    Take();
    // The mouse leaves while the button is still held, which ends even a capture without waiting
    // for a release.
    stage.ProcessNoMouseEvent(MMNoMouseEvent());
    EXPECT_EQ((Log{"A deactivate"}), Take());
    EXPECT_FALSE(act->IsCaptured());
    EXPECT_FALSE(stage.IsMouseOver());
}

TEST_F(ActRouting, ViewLayerChangeResortsBeforeTheNextHitTest) {
    MMView* upperView = nullptr;
    ChangeToTestAct([&](TestAct* a) {
        AddButton(a, a->GetScene(), "main", UUBoxBase<>(0, 0, 100, 100), 1);
        MMScene* scene = AddLayer(a, "other", UUBoxBase<>(0, 0, 100, 100), 3, &upperView);
        AddButton(a, scene, "other", UUBoxBase<>(0, 0, 100, 100), 1);
    });
    Mouse(10, 10);
    // Moves the view from above the main view's layer 2 to below it. No drawing pass comes between
    // this and the next mouse event, so the hit test itself has to see the new order.
    upperView->SetLayer(1);
    // Taken after the layer change, so the deactivation expected below belongs to the next event
    // and not to SetLayer.
    Take();
    Mouse(10, 10);
    EXPECT_EQ((Log{"other deactivate", "main activate", "main event 0 at 10,10"}), Take());
}

TEST_F(ActRouting, FinalizingAViewOfTheActiveContextDropsTheContext) {
    MMView* view = nullptr;
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        MMScene* scene = AddLayer(a, "other", UUBoxBase<>(0, 0, 100, 100), 3, &view);
        AddButton(a, scene, "B", UUBoxBase<>(0, 0, 100, 100), 1, true);
    });
    Mouse(10, 10, cPress);
    Take();
    // The context refers to this view and has captured the mouse. It must let go during the call,
    // since a later event would find a view that is no longer usable.
    view->Finalize();
    EXPECT_EQ((Log{"B deactivate"}), Take());
    EXPECT_EQ(nullptr, act->GetActiveMouseContext().GetInterpreter());
    EXPECT_FALSE(act->IsCaptured());
}

TEST_F(ActRouting, KeysGoToTheFocusedSceneAndItsFocusedMolecule) {
    RecordingMolecule* molecule = nullptr;
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        molecule = a->AddMolecule(NewObject<RecordingMolecule>(a->GetScene(), "m", &log));
    });
    Take();
    stage.ProcessKeyEvent(KeyOf('a'));
    EXPECT_TRUE(Take().empty()) << "no focused scene: the key is dropped";
    // Focusing the molecule focuses its scene first, and keys then take the same path from scene
    // to molecule.
    molecule->GrabFocus();
    EXPECT_EQ((Log{"scene gain", "m gain"}), Take());
    stage.ProcessKeyEvent(KeyOf('b'));
    // 98 is the character code of 'b'.
    EXPECT_EQ((Log{"scene key 98", "m key 98"}), Take());
    // Taking the focus from the scene also takes it from the molecule inside, again scene first.
    act->SetFocus(nullptr);
    EXPECT_EQ((Log{"scene lose", "m lose"}), Take());
}

// The 2D pipeline.
class ActDrawing : public ActRouting {
protected:
    // Tests give each box its own colour, so the list tells which boxes were drawn in the last
    // pass and in what order.
    std::vector<uint32_t> DrawnColours() const {
        std::vector<uint32_t> colours;
        for (RecordedDraw const& draw : display.renderer.draws)
            colours.push_back(draw.colour);
        return colours;
    }
};

TEST_F(ActDrawing, EachVisualIsDrawnOncePerDirtyBoxInLayerOrder) {
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        // Added out of order, with the layer as colour, so that sorted colours prove sorting by
        // layer.
        for (int32_t layer : {5, 3, 7})
            AddSolidBox(a, a->GetScene(), UUBoxBase<>(0, 0, 40, 40), layer, uint32_t(layer));
    });
    DrawPass();
    EXPECT_EQ((std::vector<uint32_t>{3, 5, 7}), DrawnColours());

    act->InvalidateOffscreenBox(UUBoxBase<>(0, 0, 5, 5));
    act->InvalidateOffscreenBox(UUBoxBase<>(20, 20, 30, 30));
    // Lies outside the 40 by 40 boxes: it causes no draw but still has to be copied to the screen.
    act->InvalidateOffscreenBox(UUBoxBase<>(300, 300, 310, 310));
    DrawPass();
    // Two dirty boxes touch each visual, so there are 2 * 3 draws. A visual is finished for both
    // boxes before the next layer begins, which keeps the stacking right.
    EXPECT_EQ((std::vector<uint32_t>{3, 3, 5, 5, 7, 7}), DrawnColours());
    for (RecordedDraw const& draw : display.renderer.draws) {
        // The visual draws its full box each time; the clip alone limits it to the dirty part.
        EXPECT_EQ(UUBoxBase<>(0, 0, 40, 40), draw.box);
        EXPECT_TRUE(draw.clip == UUBoxBase<>(0, 0, 5, 5) ||
                    draw.clip == UUBoxBase<>(20, 20, 30, 30))
            << draw.clip;
    }
    // Each saved renderer state has been restored and the clip is back to the full 537 by 980
    // surface, ready for the next pass.
    EXPECT_EQ(0, display.renderer.stateDepth);
    EXPECT_EQ(UUBoxBase<>(0, 0, 537, 980), display.renderer.GetClipping());
    std::vector<UUBoxBase<>> copied = display.GetCopiedBoxes();
    // Copied boxes pile up over the passes, so just the last three are checked: widths 5, 10 and
    // 10.
    EXPECT_EQ(3, std::count_if(copied.end() - 3, copied.end(), [](UUBoxBase<> const& b) {
                  return b.GetWidth() == 5 || b.GetWidth() == 10;
              }));
}

TEST_F(ActDrawing, WithoutInvalidationNothingIsDrawnOrCopied) {
    ChangeToTestAct(
        [&](TestAct* a) { AddSolidBox(a, a->GetScene(), UUBoxBase<>(0, 0, 40, 40), 1, 9); });
    // The first pass uses up the invalidation caused by the setup; the counts are taken after it.
    DrawPass();
    int begins = display.beginDrawings;
    int copies = display.GetScreenUpdates();
    DrawPass();
    EXPECT_EQ(begins, display.beginDrawings);
    EXPECT_EQ(copies, display.GetScreenUpdates());
    EXPECT_TRUE(display.renderer.draws.empty());
}

TEST_F(ActDrawing, InvalidationTravelsUpThroughTheViewClippedToItsViewport) {
    struct Case {
        const char* name;
        UUBoxBase<> enclosureBox;
        UUBoxBase<> expected; // bounds of the act's dirty region
    };
    // Enclosure to act is minus offset plus viewport corner: 10 + 100 = 110 down, 60 - 50 + 100 =
    // 110 across. The straddling box becomes (100, 50, 300, 250) and is cut to (100, 100, 200,
    // 250) by the viewport.
    const Case cases[] = {
        {"inside", UUBoxBase<>(10, 60, 20, 70), UUBoxBase<>(110, 110, 120, 120)},
        {"straddling the edge", UUBoxBase<>(0, 0, 200, 200), UUBoxBase<>(100, 100, 200, 250)},
        {"outside every viewport", UUBoxBase<>(-50, -50, -10, -10), UUBoxBase<>()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MMView* view = nullptr;
        MMScene* scene = nullptr;
        TestAct* act = ChangeToTestAct([&](TestAct* a) {
            a->GetMainView()->SetVisibility(cInvisible);
            scene = AddLayer(a, "inner", UUBoxBase<>(100, 100, 200, 300), 3, &view);
        });
        view->SetOffset(UUDeltaBase<>(0, 50));
        // Clears what the setup and the new offset made dirty, so the region below stems from the
        // added box alone.
        DrawPass();
        AddSolidBox(act, scene, c.enclosureBox, 1, 1);
        EXPECT_EQ(c.expected, act->GetOffscreenDirtyRegion().GetBounds());
    }
}

TEST_F(ActDrawing, ViewDrawsWithItsOffsetAndInsideItsViewport) {
    MMView* view = nullptr;
    ChangeToTestAct([&](TestAct* a) {
        a->GetMainView()->SetVisibility(cInvisible);
        MMScene* scene = AddLayer(a, "inner", UUBoxBase<>(100, 100, 200, 300), 3, &view);
        AddSolidBox(a, scene, UUBoxBase<>(10, 60, 20, 70), 1, 1);
        AddSolidBox(a, scene, UUBoxBase<>(90, 40, 150, 60), 2, 2);
    });
    view->SetOffset(UUDeltaBase<>(0, 50));
    DrawPass();
    ASSERT_EQ(2u, display.renderer.draws.size());
    EXPECT_EQ(UUBoxBase<>(110, 110, 120, 120), display.renderer.draws[0].box);
    // The box keeps its full size, 90 + 100 = 190 to 150 + 100 = 250 down, and passes the
    // viewport's bottom at 200 and its left edge at 100. The clip holds the part inside.
    EXPECT_EQ(UUBoxBase<>(190, 90, 250, 110), display.renderer.draws[1].box);
    EXPECT_EQ(UUBoxBase<>(190, 100, 200, 110), display.renderer.draws[1].clip);
    // The view shifts the renderer's origin while it draws and must put it back, or whatever is
    // drawn next would be displaced.
    EXPECT_EQ(UUPointBase<>(0, 0), display.renderer.GetBounds().GetTopLeft());
}

TEST_F(ActDrawing, InvisibleViewIsNotDrawnAndShowingOrHidingRedrawsItsViewport) {
    MMView* view = nullptr;
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        MMScene* scene = AddLayer(a, "inner", UUBoxBase<>(100, 100, 200, 300), 3, &view);
        AddSolidBox(a, scene, UUBoxBase<>(0, 0, 50, 50), 1, 4);
    });
    DrawPass();
    view->SetVisibility(cInvisible);
    // Hiding dirties the whole viewport, not just the 50 by 50 visual, so that what lies beneath
    // can reappear.
    EXPECT_EQ(UUBoxBase<>(100, 100, 200, 300), act->GetOffscreenDirtyRegion().GetBounds());
    DrawPass();
    EXPECT_TRUE(display.renderer.draws.empty());
    view->SetVisibility(cVisible);
    EXPECT_EQ(UUBoxBase<>(100, 100, 200, 300), act->GetOffscreenDirtyRegion().GetBounds());
    DrawPass();
    EXPECT_EQ((std::vector<uint32_t>{4}), DrawnColours());
}

TEST_F(ActDrawing, MovingAViewportRedrawsTheOldAndTheNewPlace) {
    MMView* view = nullptr;
    TestAct* act = ChangeToTestAct([&](TestAct* a) {
        a->GetMainView()->SetVisibility(cInvisible);
        AddLayer(a, "inner", UUBoxBase<>(0, 0, 10, 10), 3, &view);
    });
    DrawPass();
    view->SetViewport(UUBoxBase<>(100, 100, 110, 110));
    MMRegion const& dirty = act->GetOffscreenDirtyRegion();
    EXPECT_TRUE(dirty.Contains(UUBoxBase<>(0, 0, 10, 10)));
    EXPECT_TRUE(dirty.Contains(UUBoxBase<>(100, 100, 110, 110)));
    // Two boxes of 10 by 10 make 200. The region keeps them apart; their common bounds would be
    // 110 by 110, an area of 12100.
    EXPECT_EQ(200, dirty.GetArea());
}

} // namespace
