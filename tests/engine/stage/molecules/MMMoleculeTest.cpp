// Molecules: visibility and focus through the scene, the visual and interpreter a mouse
// molecule owns, its commands, and the scene-hosting molecule that shows child views.
#include "MMMolecule.h"

#include <gtest/gtest.h>

#include "MM2DVisual.h"
#include "MMSceneParentMolecule.h"
#include "MMTaskManager.h"
#include "StageFixture.h"

namespace {

// Shares an act with its scene among the tests; molecules added through the act are released
// through it too.
class Molecule : public StageFixture {
protected:
    Molecule() {
        act = ChangeToTestAct();
        scene = act->GetScene();
    }
    // The act takes over the new molecule; the returned pointer is good only until the molecule is
    // released.
    RecordingMolecule* AddRecording(std::string const& name) {
        return act->AddMolecule(NewObject<RecordingMolecule>(scene, name, &log));
    }
    // Runs one task pass a single time unit after the present, enough for commands that were
    // executed before it.
    void RunTasks() { stage.RunTasks(stage.GetTaskManager()->GetTime() + 1); }

    TestAct* act;
    MMScene* scene;
};

TEST_F(Molecule, SetVisibilityChangesOnlyOnARealChange) {
    RecordingMolecule* m = AddRecording("m");
    // A new molecule is visible already, so this call changes nothing and must not be logged.
    m->SetVisibility(cVisible);
    m->SetVisibility(cInvisible);
    // Repeats the value just set: of the three calls only the second is a change, which leaves the
    // single entry with 0 for invisible.
    m->SetVisibility(cInvisible);
    EXPECT_EQ((Log{"m visibility 0"}), log);
}

TEST_F(Molecule, GrabFocusTakesTheActsFocusFirstAndOnlyOnce) {
    RecordingMolecule* m = AddRecording("m");
    // Takes the focus from the stage first, so that the molecule has to get it back from the host
    // and not merely from its scene.
    stage.OnLoseFocus();
    m->GrabFocus();
    EXPECT_EQ(1, host.focusGrabs);
    // The focus arrives from the outside in: the scene gains it before the molecule does.
    EXPECT_EQ((Log{"scene gain", "m gain"}), log);
    EXPECT_TRUE(m->HasFocus());
    log.clear();
    // With the focus already held, neither the host nor the molecule is called again; the count of
    // grabs stays at 1.
    m->GrabFocus();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1, host.focusGrabs);
}

TEST_F(Molecule, ReleasingTheFocusedMoleculeGivesUpTheFocusFirst) {
    RecordingMolecule* focused = AddRecording("f");
    RecordingMolecule* other = AddRecording("o");
    focused->GrabFocus();
    log.clear();
    // Releasing a molecule without the focus finalizes it and leaves the focus where it is.
    act->ReleaseMolecule(other);
    EXPECT_EQ((Log{"o finalize"}), log);
    EXPECT_EQ(focused, scene->GetFocusedMolecule());
    log.clear();
    act->ReleaseMolecule(focused);
    // The focus is lost after finalization has begun but within the release, so the molecule still
    // gets the call and the scene keeps no pointer to it.
    EXPECT_EQ((Log{"f finalize", "f lose"}), log);
    EXPECT_EQ(nullptr, scene->GetFocusedMolecule());
}

TEST_F(Molecule, CommandsRunOnTheMoleculesTaskGroup) {
    RecordingMolecule* m = AddRecording("m");
    // Executing only queues the change on the task group; the molecule stays as it is until tasks
    // run.
    m->CreateMakeInvisibleCommand().Execute();
    EXPECT_EQ(cVisible, m->GetVisibility()) << "only in the next task pass";
    RunTasks();
    EXPECT_EQ(cInvisible, m->GetVisibility());
    // Two commands are queued before one pass, and both have to take effect in it.
    m->CreateMakeVisibleCommand().Execute();
    m->CreateGrabFocusCommand().Execute();
    RunTasks();
    EXPECT_EQ(cVisible, m->GetVisibility());
    EXPECT_TRUE(m->HasFocus());
}

TEST_F(Molecule, PlanarVisualMoleculeOwnsItsVisualInTheScenesEnclosure) {
    // The scene's enclosure is the act's, so the visual's changes show up in the act's dirty
    // region.
    MMPlanarVisualMolecule* m = AddSolidBox(act, scene, UUBoxBase<>(10, 10, 20, 20), 4, 1);
    MMPlanarVisual* visual = m->GetVisual();
    EXPECT_EQ(act->GetEnclosure(), visual->GetEnclosure());
    // Moving keeps the size: a box of 10 by 10 put at (30, 40) ends at (40, 50).
    m->SetLocation(UUPointBase<>(30, 40));
    m->SetLayer(6);
    EXPECT_EQ(UUBoxBase<>(30, 40, 40, 50), visual->GetBounds());
    EXPECT_EQ(6, m->GetLayer());
    // Drawing uses up the dirty areas of the set-up and the move, so that the region checked below
    // can only come from the release.
    DrawPass();
    act->ReleaseMolecule(m);
    EXPECT_EQ(UUBoxBase<>(30, 40, 40, 50), act->GetOffscreenDirtyRegion().GetBounds())
        << "the visual's area is redrawn as it leaves";
}

TEST_F(Molecule, PressInAClickAreaRunsItsCommandInTheNextTaskPass) {
    // The target is a separate molecule, so its visibility shows when the click area's command has
    // run.
    RecordingMolecule* target = AddRecording("target");
    act->AddMolecule(NewObject<MM2DMouseVisualMolecule>(scene, target->CreateMakeInvisibleCommand(),
                                                        UUBoxBase<>(0, 0, 50, 50), 1, nullptr));
    stage.ProcessMouseEvent(MouseAt(10, 10, MMMouseEvent::cButtonPressed));
    // A click area acts on the press alone and doesn't capture the mouse to wait for the release.
    EXPECT_FALSE(act->IsCaptured());
    EXPECT_EQ(cVisible, target->GetVisibility());
    RunTasks();
    EXPECT_EQ(cInvisible, target->GetVisibility());
}

TEST_F(Molecule, HidingOrReleasingAMouseMoleculeDeactivatesItsInterpreterFirst) {
    // Both ways out have to behave alike. The molecule hidden in the first round stays in the
    // scene with the same box, but can't be hit in the second.
    for (bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "hidden");
        MM2DMouseVisualMolecule* molecule = nullptr;
        RecordingInterpreter* interpreter =
            AddButton(act, scene, "b", UUBoxBase<>(0, 0, 50, 50), 1, true, nullptr, &molecule);
        // The press makes the interpreter the active one; without that there would be nothing to
        // deactivate.
        stage.ProcessMouseEvent(MouseAt(10, 10, MMMouseEvent::cButtonPressed));
        ASSERT_EQ(interpreter, act->GetActiveMouseContext().GetInterpreter());
        log.clear();
        if (release) {
            act->ReleaseMolecule(molecule);
        } else {
            molecule->SetVisibility(cInvisible);
            EXPECT_FALSE(molecule->GetVisual()->IsVisible());
        }
        // Exactly one entry: the interpreter is told once, and gets no further mouse event on the
        // way out.
        EXPECT_EQ((Log{"b deactivate"}), log);
        EXPECT_EQ(nullptr, act->GetActiveMouseContext().GetInterpreter());
        EXPECT_FALSE(act->IsCaptured());
        // A press at the same point now finds nothing, which shows that the hidden or released
        // visual is out of hit testing as well.
        stage.ProcessMouseEvent(MouseAt(10, 10, MMMouseEvent::cButtonPressed));
        EXPECT_EQ(nullptr, act->GetActiveMouseContext().GetInterpreter());
    }
}

// A scene-hosting molecule in the act's scene, with one child scene whose enclosure a
// child view shows at (100, 100, 200, 200) of the host enclosure. Locals go in the reverse
// of their order: child molecules, child scene, child view, child enclosure, host.
class SceneParent : public Molecule {
protected:
    // The view and the child scene take their services from the host molecule, and both use the
    // child enclosure, so these two have to be made first.
    SceneParent()
        : parent(NewObject<MMSceneParentMolecule>(scene)),
          childEnclosure(NewObject<MM2DPlanarEnclosure>(&stage)),
          childView(NewObject<MM2DPlanarView>(parent->GetViewServices(), childEnclosure.Get(),
                                              UUBoxBase<>(100, 100, 200, 200), 5)),
          childScene(NewObject<RecordingScene>(parent->GetSceneServices(), childEnclosure.Get(),
                                               "child", &log)) {}
    // Takes the objects down by hand, users before what they use, while the act and the stage of
    // the base fixtures still exist.
    ~SceneParent() override {
        childMolecules.EraseAll();
        childScene = UUOwned<RecordingScene>();
        childView = UUOwned<MMView>();
        childEnclosure = UUOwned<MM2DPlanarEnclosure>();
        parent = UUOwned<MMSceneParentMolecule>();
    }
    // The molecule belongs to the child scene and is owned by this fixture's list, not by the act,
    // so the returned pointer is good until the list is emptied.
    RecordingInterpreter* AddChildButton(UUBoxBase<> const& box) {
        RecordingInterpreter* interpreter = NewObject<RecordingInterpreter>(act, "child", &log);
        childMolecules.Append(UUOwned<MMMolecule>(NewObject<MM2DMouseVisualMolecule>(
            childScene.Get(), UUOwned<MMMouseInterpreter>(interpreter), box, 1)));
        return interpreter;
    }

    // C++ initializes members in the order of declaration, whatever the constructor's list says;
    // moving this or the enclosure below the view or the scene would use them uninitialized.
    UUOwned<MMSceneParentMolecule> parent;
    UUOwned<MM2DPlanarEnclosure> childEnclosure;
    UUOwned<MMView> childView;
    UUOwned<RecordingScene> childScene;
    UUList<UUOwned<MMMolecule>> childMolecules;
};

TEST_F(SceneParent, ChildViewsAreHitThroughTheHostWithBothViewsRecorded) {
    RecordingInterpreter* button = AddChildButton(UUBoxBase<>(0, 0, 50, 50));
    log.clear();
    // The child view starts at (100, 100), so the point (110, 120) becomes (10, 20) in the child
    // enclosure, inside the button's box.
    stage.ProcessMouseEvent(MouseAt(110, 120));
    EXPECT_EQ((Log{"child activate", "child event 0 at 10,20"}), log);
    MMMouseContext const& context = act->GetActiveMouseContext();
    EXPECT_EQ(button, context.GetInterpreter());
    // Views are recorded from the innermost outwards: the child view at index 0, the act's main
    // view at 1.
    ASSERT_EQ(2, context.GetViewCount());
    EXPECT_EQ(childView.Get(), context.GetView(0));
    EXPECT_EQ(act->GetMainView(), context.GetView(1));

    childView->SetVisibility(cInvisible);
    log.clear();
    // The same point as before, now without the child view: the button is deactivated and nothing
    // takes its place.
    stage.ProcessMouseEvent(MouseAt(110, 120));
    EXPECT_EQ((Log{"child deactivate"}), log) << "an invisible child view is never hit";
}

TEST_F(SceneParent, ChildVisualsDrawAndInvalidateThroughTheHost) {
    childMolecules.Append(UUOwned<MMMolecule>(NewObject<MMPlanarVisualMolecule>(
        childScene.Get(), UUOwned<MMPlanarVisual>(NewObject<MM2DSolidBoxVisual>(
                              UUPixelFormat_XRGB{7}, UUBoxBase<>(0, 0, 10, 10), 1)))));
    // The box (0, 0, 10, 10) of the child enclosure is moved by the view's origin (100, 100) on
    // its way to the act.
    EXPECT_TRUE(act->GetOffscreenDirtyRegion().Contains(UUBoxBase<>(100, 100, 110, 110)));
    DrawPass();
    ASSERT_EQ(1u, display.renderer.draws.size());
    EXPECT_EQ(UUBoxBase<>(100, 100, 110, 110), display.renderer.draws[0].box);

    parent->SetVisibility(cInvisible);
    // Hiding the host can leave a dirty area of its own; this pass clears it, so that the next
    // check concerns only the box invalidated while hidden.
    DrawPass();
    parent->InvalidateOffscreenBox(UUBoxBase<>(0, 0, 10, 10));
    EXPECT_TRUE(act->GetOffscreenDirtyRegion().IsEmpty()) << "dropped while hidden";
    // Removing a null view has to leave the real one in place, which the last draw confirms.
    parent->RemoveView(nullptr);
    parent->SetVisibility(cVisible);
    // Showing the host again invalidates the child view's whole area, not just the 10 by 10 box,
    // because what was dropped while hidden is not known.
    EXPECT_EQ(UUBoxBase<>(100, 100, 200, 200), act->GetOffscreenDirtyRegion().GetBounds());
    DrawPass();
    ASSERT_EQ(1u, display.renderer.draws.size()) << "a view without visual is ignored";
    EXPECT_EQ(UUBoxBase<>(100, 100, 110, 110), display.renderer.draws[0].box);
}

TEST_F(SceneParent, FocusKeysAndPausesGoOnToTheChildScenes) {
    // The request starts at the child scene and goes up through the host molecule to the act.
    childScene->GrabFocus();
    EXPECT_EQ(childScene.Get(), parent->GetFocus());
    EXPECT_TRUE(childScene->HasFocus()) << "the host molecule took the act's focus first";
    log.clear();
    stage.ProcessKeyEvent(KeyOf('q'));
    // 113 is the character code of 'q'. The host scene sees the key first and passes it on through
    // its focused molecule to the child scene.
    EXPECT_EQ((Log{"scene key 113", "child key 113"}), log);
    // Only the outer scene is paused here; the child scene has to follow, both into the pause and
    // out of it.
    scene->IncrementPauseCount();
    EXPECT_TRUE(childScene->IsPaused());
    scene->DecrementPauseCount();
    EXPECT_FALSE(childScene->IsPaused());
}

} // namespace
