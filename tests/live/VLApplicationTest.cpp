// The program's application object on the shipped data without a display: the stage starts
// with the intro in a window titled from the strings, the stage's size changes reuse and
// replace the full-screen offscreen, the menu hits, and a failed start-up's message.
#include "VLApplication.h"

#include <string>

#include <gtest/gtest.h>

#include "AlertPanel.h"
#include "FakeDialogSystem.h"
#include "FakeStageHost.h"
#include "MM2DOffscreen.h"
#include "MM2DPictureVisual.h"
#include "MMStage.h"
#include "PG2DDisplayServices.h"
#include "PGStageControl.h"
#include "ProgramFixture.h"
#include "VLIntroAct.h"
#include "VLStage.h"

namespace {

class VLApplicationTest : public ProgramFixture {
protected:
    MM2DOffscreen* Drawn() const { return application->m2DDisplayServices.Get()->Get2DOffscreen(); }
};

TEST_F(VLApplicationTest, StartsTheIntroInAStageWindowTitledFromTheStrings) {
    ASSERT_NO_FATAL_FAILURE(StartInFront());
    EXPECT_EQ(application->GetStageState(), PGApplication::cRunning);
    EXPECT_NE(dynamic_cast<VLStageWindow*>(application->mStageWindow), nullptr);
    EXPECT_STREQ(application->mStageWindow->GetTitle().GetString(), "Vistrel ZR");
    EXPECT_EQ(application->mStageWindow->mStageControl->GetBounds().GetSize(), cAppSize);
    EXPECT_EQ(Stage()->GetApplication(), application.get());

    auto* intro = dynamic_cast<VLIntroAct*>(Stage()->GetAct());
    ASSERT_NE(intro, nullptr);
    auto* scene = dynamic_cast<VLIntroScene*>(intro->GetScene());
    ASSERT_NE(scene, nullptr);
    MM2DPictureVisual* splash = scene->GetSplash()->GetPictureVisual();
    EXPECT_FALSE(splash->GetPicture().IsEmpty());
    EXPECT_EQ(splash->GetLocation(), UUPointBase<>(0, 0));
    EXPECT_EQ(splash->GetLayer(), 1);
    EXPECT_EQ(splash->GetMouseHitThreshold(), 127);
}

// One step of stage size changes, in order: the window is moved away first so that a
// SetBounds shows, and what the display services then draw from.
struct SizeStep {
    const char* name;
    UUDeltaBase<> size;
    bool windowMoves; // to the screen's top left at the size
    enum Drawn { cWindowOffscreen, cNewFullScreen, cSameFullScreen } drawn;
};

const UUDeltaBase<> cFull(1024, 1280);
const UUDeltaBase<> cOtherFull(1080, 1920);
const SizeStep cSizeSteps[] = {
    {"the window's size again", cAppSize, false, SizeStep::cWindowOffscreen},
    {"a full-screen size", cFull, true, SizeStep::cNewFullScreen},
    {"the same full-screen size", cFull, false, SizeStep::cSameFullScreen},
    {"back to the window's size", cAppSize, true, SizeStep::cWindowOffscreen},
    {"the first full-screen size again", cFull, true, SizeStep::cSameFullScreen},
    {"another full-screen size", cOtherFull, true, SizeStep::cNewFullScreen},
};

TEST_F(VLApplicationTest, StageSizeChangesReuseOrReplaceTheFullScreenOffscreen) {
    ASSERT_NO_FATAL_FAILURE(StartInFront());
    MM2DOffscreen* window = application->m2DOffscreen.Get();
    MM2DOffscreen* full = nullptr;
    const UUBoxBase<> away(UUPointBase<>(70, 90), UUDeltaBase<>(50, 60));
    for (const SizeStep& step : cSizeSteps) {
        SCOPED_TRACE(step.name);
        application->mStageWindow->SetBounds(away);
        application->ChangeOffscreenSize(step.size);
        UUBoxBase<> box(UUPointBase<>(0, 0), step.size);
        EXPECT_EQ(application->mStageWindow->GetBounds(), step.windowMoves ? box : away);
        EXPECT_EQ(application->mStageSize, step.size);
        EXPECT_EQ(application->m2DOffscreen.Get(), window) << "the window's own is never replaced";
        ASSERT_NE(Drawn(), nullptr);
        EXPECT_EQ(Drawn()->GetBounds(), box);
        if (step.drawn == SizeStep::cWindowOffscreen) {
            EXPECT_EQ(Drawn(), window);
            EXPECT_EQ(application->GetFullScreenOffscreen(), full) << "kept while unused";
            continue;
        }
        EXPECT_EQ(Drawn(), application->GetFullScreenOffscreen());
        if (step.drawn == SizeStep::cSameFullScreen)
            EXPECT_EQ(Drawn(), full);
        else
            EXPECT_NE(Drawn(), full);
        full = Drawn();
    }
}

// A menu hit, and what it does: the About box, the end of the loop, or nothing.
struct MenuRow {
    const char* name;
    int16_t menu;
    int16_t item;
    bool handled;
    bool about;
    bool quits;
};

// The shipped menu bar: File (128) with Close Window; the application menu (129) with About,
// a separator and Quit.
const MenuRow cMenuRows[] = {
    {"About", 129, 1, true, true, false},
    {"the separator", 129, 2, false, false, false},
    {"Quit", 129, 3, true, false, true},
    {"Close Window", 128, 1, true, false, true},
    {"a menu the bar does not hold", 130, 1, false, false, false},
    {"no menu", 0, 1, false, false, false},
};

TEST_F(VLApplicationTest, MenuHitsShowAboutOrEndTheProgramOrDoNothing) {
    ASSERT_NO_FATAL_FAILURE(StartInFront());
    ASSERT_EQ(application->mApplicationMenuID, 129);
    FakeAlertSystem alerts;
    ScopedAlertSystem scoped(&alerts);
    for (const MenuRow& row : cMenuRows) {
        SCOPED_TRACE(row.name);
        alerts.requests.clear();
        application->mExitFlag = false;
        EXPECT_EQ(application->ExecuteMenuHit(int32_t(row.menu) << 16 | row.item), row.handled);
        EXPECT_EQ(application->GetExitFlag(), row.quits);
        ASSERT_EQ(alerts.requests.size(), row.about ? 1u : 0u);
        if (!row.about)
            continue;
        const AlertRequest& about = alerts.requests[0];
        EXPECT_EQ(about.message, "Vistrel ZR");
        EXPECT_EQ(about.information.rfind("Version 1.2.1", 0), 0u) << about.information;
        EXPECT_EQ(about.style, cInformationalAlertStyle);
        EXPECT_EQ(about.parent, application->mStageWindow->mWindowRef) << "modal to the stage";
    }
}

// The test program has no Resources folder beside its own folder, so the engine finds none
// of its collections.
TEST_F(VLApplicationTest, ResourcesThatCannotComeUpShowTheFailedStartMessage) {
    FakeDialogSystem dialogs;
    ScopedFakeDialogs scoped(&dialogs);
    dialogs.ScriptBox({FakeDialogSystem::Return()});
    EXPECT_FALSE(application->StartUpGlobalResources());
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    const DialogContents& box = dialogs.Boxes()[0].contents;
    EXPECT_EQ(box.dialogID, 128) << "a notice";
    EXPECT_EQ(box.title, "Vistrel ZR cannot start");
    bool shown = false;
    for (const DialogItem& item : box.items)
        shown = shown || item.text.rfind("The program's data files are missing", 0) == 0;
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.UnansweredWaits(), 0) << "Return dismissed it";
    application->ShutDownGlobalResources();
}

TEST(VLActFactoryTest, AStageOfAnotherProgramGetsNoAct) {
    FakeStageHost host;
    MMStage stage(&host);
    VLActFactory<VLIntroAct> factory;
    EXPECT_FALSE(factory.CreateAct(&stage));
}

} // namespace
