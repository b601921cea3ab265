// Picture molecules on a running stage: the visual in the scene, hidden with the molecule,
// and the button pressed through its interpreter, hit only where its picture is opaque.
#include "MM2DPictureMolecule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MMTaskManager.h"
#include "PictureLoading.h"
#include "StageFixture.h"
#include "TaskRecording.h"

namespace {

// Up: an opaque left half and an invisible right half; down: all opaque.
std::vector<std::vector<uint32_t>> const cUp = {{0x00FF0000, 0x00FF0000, 0xFF000000, 0xFF000000}};
// Both pictures are one row of four pixels, so their 1 by 4 bounds agree and a change of picture
// never moves the button.
std::vector<std::vector<uint32_t>> const cDown = {{0x000000FF, 0x000000FF, 0x000000FF, 0x000000FF}};

// A push-button interpreter that logs its finalization and destruction.
class LoggedButtonInterpreter : public MM2DPushButtonInterpreter {
public:
    LoggedButtonInterpreter(MMAct* act, MM2DVisual* visual, std::string name, Log* log)
        : MM2DPushButtonInterpreter(act, visual), mName(std::move(name)), mLog(log) {}
    // A derived destructor body runs before the base destructor, so the entry is written while the
    // name and the log pointer are still valid.
    ~LoggedButtonInterpreter() override { mLog->push_back(mName + " deleted"); }
    void Finalize() override {
        mLog->push_back(mName + " finalize");
        // The override hides the base version, which has to be called here or the push button's
        // own finalization would be skipped.
        MM2DPushButtonInterpreter::Finalize();
    }

private:
    std::string mName;
    // Not owned: the log has to outlive the interpreter, which writes to it even from its
    // destructor.
    Log* mLog;
};

class PictureMolecule : public StageFixture {
protected:
    PictureMolecule() {
        // The two pictures get the ids 1 << 16 (up) and 1 << 16 | 1 (down). The result is only
        // stored here, because a fatal gtest assertion can't be used in a constructor; each test
        // checks it first.
        loaded = pictures.Load(
            {DirectPicture(cUp, 1, false, false), DirectPicture(cDown, 0, false, false)}, false);
        act = ChangeToTestAct();
        scene = act->GetScene();
    }
    // The body runs while the stage of the base fixture still exists; members and base are
    // destroyed only after it. The collections have to wait until no visual uses their pictures.
    ~PictureMolecule() override {
        MMNoActFactory none;
        stage.ChangeAct(none); // the molecules and their pictures go first
        MMPictureCollection::ShutDownCollections();
    }

    PictureFiles pictures;
    MMPictureLoader* loaded;
    TestAct* act;
    MMScene* scene;
};

} // namespace

TEST_F(PictureMolecule, ShowsItsPictureVisualInTheSceneAndHidesItWithItself) {
    ASSERT_NE(loaded, nullptr);
    MM2DPictureMolecule* molecule = act->AddMolecule(
        NewObject<MM2DPictureMolecule>(scene, MMPicture(1 << 16), UUPointBase<>(10, 20), 2));
    MM2DPictureVisual* visual = molecule->GetPictureVisual();
    EXPECT_EQ(visual->GetEnclosure(), scene->GetEnclosure());
    // The first coordinate is the row and the second the column: one row of four pixels at (10,
    // 20) ends at 10 + 1 = 11 and 20 + 4 = 24.
    EXPECT_EQ(visual->GetBounds(), UUBoxBase<>(10, 20, 11, 24));
    EXPECT_EQ(visual->GetLayer(), 2);
    molecule->SetVisibility(cInvisible);
    EXPECT_FALSE(visual->IsVisible());

    // Built without a picture, the molecule still has a visual to ask, which holds an empty
    // picture.
    MM2DPictureMolecule* empty =
        act->AddMolecule(NewObject<MM2DPictureMolecule>(scene, UUPointBase<>(0, 0), 1));
    EXPECT_TRUE(empty->GetPictureVisual()->GetPicture().IsEmpty());
}

TEST_F(PictureMolecule, AButtonIsPressedOnlyWhereItsPictureIsOpaque) {
    ASSERT_NE(loaded, nullptr);
    // The command pairs the stage's task group with a task that records the id 7, so a press shows
    // up later in the recorded ids.
    MMCommand command(stage.GetTaskGroup(), UUOwned<UUCallback>(NewRecordingTask(&tasks, 7)));
    MM2DPictureButtonMolecule* button = act->AddMolecule(NewObject<MM2DPictureButtonMolecule>(
        scene, UUPointBase<>(10, 20), 1 << 16, 1 << 16 | 1, 1, command, nullptr));
    MM2DPictureButtonVisual* visual = button->GetButtonVisual();
    // The visual is what the mouse hits, so it has to lead to the very interpreter the molecule
    // owns.
    EXPECT_EQ(visual->GetMouseInterpreter(), button->GetInterpreter());

    // Row 10, column 23 is pixel 23 - 20 = 3 of the up picture. It lies inside the bounds but in
    // the invisible half, so bounds alone don't make a hit.
    stage.ProcessMouseEvent(MouseAt(10, 23, MMMouseEvent::cButtonPressed));
    EXPECT_EQ(act->GetActiveMouseContext().GetInterpreter(), nullptr) << "an invisible pixel";

    // Column 21 is pixel 1, in the opaque half: the interpreter becomes active, and the
    // highlighted visual changes to the down picture.
    stage.ProcessMouseEvent(MouseAt(10, 21, MMMouseEvent::cButtonPressed));
    EXPECT_EQ(act->GetActiveMouseContext().GetInterpreter(), button->GetInterpreter());
    EXPECT_EQ(visual->GetHighlightness(), MMHighlightable::cHighlighted);
    EXPECT_TRUE(visual->GetPicture().IsSamePicture(MMPicture(1 << 16 | 1)));
    stage.ProcessMouseEvent(MouseAt(10, 21, MMMouseEvent::cButtonReleased));
    EXPECT_EQ(visual->GetHighlightness(), MMHighlightable::cNormal);
    EXPECT_TRUE(visual->GetPicture().IsSamePicture(MMPicture(1 << 16)));
    // The command's task runs in a task pass, not within the mouse event, so a pass just after the
    // current time is needed before the ids are compared.
    stage.RunTasks(stage.GetTaskManager()->GetTime() + 1);
    EXPECT_EQ((std::vector<int32_t>{7}), tasks.Ids());
}

TEST_F(PictureMolecule, ANewInterpreterReplacesTheOldWhichIsFinalizedAndDeleted) {
    ASSERT_NE(loaded, nullptr);
    // The all-opaque picture serves as both up and down here, so the press further below can't
    // miss because of an invisible pixel.
    UUOwned<MM2DPictureButtonVisual> visual(NewObject<MM2DPictureButtonVisual>(
        MMPicture(1 << 16 | 1), MMPicture(1 << 16 | 1), UUPointBase<>(0, 0), 1));
    // The plain pointer is taken before the visual is handed over, since both interpreters and the
    // later checks still need it.
    MM2DPictureButtonVisual* shown = visual.Get();
    MM2DPictureButtonMolecule* button = act->AddMolecule(NewObject<MM2DPictureButtonMolecule>(
        scene, visual,
        UUOwned<MM2DPushButtonInterpreter>(
            NewObject<LoggedButtonInterpreter>(act, shown, "old", &log))));
    LoggedButtonInterpreter* replacement =
        NewObject<LoggedButtonInterpreter>(act, shown, "new", &log);
    // Drops entries from the set-up, so that what follows comes from the replacement alone.
    log.clear();
    // The old interpreter is finalized and then deleted within this call, and the visual must
    // already name the new one afterwards, or the next press would reach a deleted object.
    button->SetMouseInterpreter(UUOwned<MM2DPushButtonInterpreter>(replacement));
    EXPECT_EQ((Log{"old finalize", "old deleted"}), log);
    EXPECT_EQ(shown->GetMouseInterpreter(), replacement);
    stage.ProcessMouseEvent(MouseAt(0, 1, MMMouseEvent::cButtonPressed));
    EXPECT_EQ(act->GetActiveMouseContext().GetInterpreter(), replacement);
    log.clear();
    act->ReleaseMolecule(button);
    EXPECT_EQ((Log{"new finalize", "new deleted"}), log);
}
