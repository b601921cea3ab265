// The stage host's movie player control over the scripted desktop: the shared pulse task,
// playing a movie of the search folders into the stage window, its end, a second movie,
// and files that are not movies.
#include "PGMoviePlayerControl.h"

#include <memory>

#include <gtest/gtest.h>

#include "Clock.h"
#include "FakeMovieBackend.h"
#include "MMActFactory.h"
#include "MMStageManager.h"
#include "MovieFiles.h"
#include "PGApplication.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"
#include "ShellFixture.h"
#include "WindowManager.h"

namespace {

// Height first, then width, as in the points: 96 rows of 128 pixels.
const UUDeltaBase<> kStageSize(96, 128);

class MoviePlayerControlTest : public ShellTest {
protected:
    MoviePlayerControlTest()
        : mApp(nullptr, "NoSuchResources.rsrc", kStageSize, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed) {}
    // This work is done here and not in the constructor because a failed ASSERT has to keep the
    // test body from running.
    void SetUp() override {
        ASSERT_TRUE(MovieFiles::Get().IsValid());
        // Read before the fake clock is installed, so the fake continues from the present time and
        // the application, built under the earlier clock, sees no jump.
        mClock.SetMicroseconds(MicrosecondsValue());
        mClockScope = std::make_unique<ScopedClockBackend>(&mClock);
        mApp.mIsInFront = true;
        ASSERT_TRUE(mApp.StartUpStage(&mNoAct));
        mFolder = MovieFiles::Get().Folder();
        MMStageManager::searchDirectories.Append(&mFolder);
        mApp.mPulseTaskManager->Start();
    }
    // The stage stops while the fake clock is still in place. The search list is static and holds
    // a pointer to mFolder, so it has to be emptied before this fixture is destroyed.
    void TearDown() override {
        mApp.StopStage();
        MMStageManager::searchDirectories.EraseAll();
        mClockScope.reset();
    }
    // rowBytes counts bytes and a pixel takes four, hence the division. The mask drops the top
    // byte, leaving red, green and blue for the comparison.
    uint32_t WindowPixel(int16_t v, int16_t h) {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(mApp.mStageWindow->mWindowRef, &rowBytes);
        return pixels[v * (rowBytes / 4) + h] & 0xFFFFFF;
    }
    PGMoviePlayerControl* Control() const { return mApp.mStageWindow->mMoviePlayerControl; }
    // Time passes and the loop pumps the pulse tasks.
    void RunFor(int32_t milliseconds) {
        // The clock moves first, so the tasks run at the new time.
        mClock.AdvanceMilliseconds(uint64_t(milliseconds));
        UUPulseTaskManager::Run();
    }

    PGApplication mApp;
    MMNoActFactory mNoAct;
    FakeClock mClock;
    std::unique_ptr<ScopedClockBackend> mClockScope;
    UUDirectory mFolder;
};

TEST_F(MoviePlayerControlTest, ControlsShareOnePulseTaskWhileAnyLives) {
    UUPulseTaskManager* manager = mApp.mPulseTaskManager.Get();
    UUBoxBase<> box(0, 0, 10, 10);
    // The first control creates the shared task and registers it with the manager; the second
    // finds it there. It goes only with the last control, so deleting the first must leave it
    // registered.
    auto* first = new PGMoviePlayerControl(mApp.mStageWindow, box);
    UUPulseTask* task = PGMoviePlayerControl::mMoviePlayerPulseTask.Get();
    ASSERT_NE(nullptr, task);
    EXPECT_TRUE(manager->HasTask(task));
    EXPECT_TRUE(first->mQuickTimeReady);
    auto* second = new PGMoviePlayerControl(mApp.mStageWindow, box);
    EXPECT_EQ(task, PGMoviePlayerControl::mMoviePlayerPulseTask.Get());
    EXPECT_EQ(2, PGMoviePlayerControl::mMoviePlayerControls.GetCount());
    delete first;
    EXPECT_EQ(task, PGMoviePlayerControl::mMoviePlayerPulseTask.Get());
    EXPECT_TRUE(manager->HasTask(task));
    delete second;
    EXPECT_TRUE(PGMoviePlayerControl::mMoviePlayerPulseTask.IsEmpty());
    EXPECT_TRUE(PGMoviePlayerControl::mMoviePlayerControls.IsEmpty());
    // Nothing else was registered, so the manager is empty once the shared task has gone.
    EXPECT_EQ(nullptr, manager->GetNextTask());
}

TEST_F(MoviePlayerControlTest, APlayedMovieReachesTheWindowScaledToTheStageAndEnds) {
    ASSERT_TRUE(mApp.PlayMovie("four.mov"));
    ASSERT_NE(nullptr, Control());
    EXPECT_EQ(mApp.mStageWindow->mStageControl->GetBounds(), Control()->GetBounds());
    EXPECT_TRUE(mApp.IsMoviePlayerRunning());
    EXPECT_FALSE(mApp.IsMovieDone());
    // The steps add up to 10, 110, 210 and 310 ms, each a little way into the next of the four
    // colours, clear of the moments when the picture changes.
    const int32_t steps[] = {10, 100, 100, 100};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        RunFor(steps[index]);
        // The first pixel, the middle and the last pixel of the 96 by 128 stage: a picture left at
        // a smaller size would miss the last one.
        for (auto [v, h] : {std::pair{0, 0}, std::pair{48, 64}, std::pair{95, 127}})
            EXPECT_PRED2(NearColour, cTestMovieColours[index], WindowPixel(int16_t(v), int16_t(h)))
                << v << "," << h;
        EXPECT_FALSE(mApp.IsMovieDone());
    }
    // At 410 ms the movie is over. Done does not mean gone: the player still counts as running
    // until it is killed.
    RunFor(100);
    EXPECT_TRUE(mApp.IsMovieDone());
    EXPECT_TRUE(mApp.IsMoviePlayerRunning());
    mApp.KillMoviePlayer();
    EXPECT_EQ(nullptr, Control());
    EXPECT_FALSE(mApp.IsMoviePlayerRunning());
    EXPECT_TRUE(PGMoviePlayerControl::mMoviePlayerPulseTask.IsEmpty());
}

TEST_F(MoviePlayerControlTest, PlayingASecondMovieEjectsTheFirst) {
    // This backend counts its open sources, which shows whether the first movie was really let go.
    // It is declared before the scope that points to it, so it outlives it.
    FakeMovieBackend backend;
    // Registered under the paths of files in the search folder, so looking a movie up by name
    // leads to these entries.
    backend.AddMovie(MovieFiles::Get().PathOf("four.mov"),
                     FakeMovieBackend::EvenMovie({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    backend.AddMovie(MovieFiles::Get().PathOf("uneven.mov"),
                     FakeMovieBackend::EvenMovie({0x000000, 0x808080}));
    ScopedMovieBackend scope(&backend);
    ASSERT_TRUE(mApp.PlayMovie("four.mov"));
    PGMoviePlayerControl* control = Control();
    RunFor(250);
    EXPECT_EQ(1, backend.GetOpenSourceCount());
    ASSERT_TRUE(mApp.PlayMovie("uneven.mov"));
    EXPECT_EQ(control, Control()) << "the control is kept";
    EXPECT_EQ(1, backend.GetOpenSourceCount()) << "the first movie is gone";
    // The second movie begins at its own start. The 250 ms already played belong to the first and
    // would lie past the 200 of this one.
    EXPECT_EQ(0, GetMovieTime(control->mMovie, nullptr));
    EXPECT_EQ(200, GetMovieDuration(control->mMovie));
    mApp.KillMoviePlayer();
    EXPECT_EQ(0, backend.GetOpenSourceCount());
}

TEST_F(MoviePlayerControlTest, WhatCannotPlayRemovesTheControl) {
    for (const char* name : {"notes.mov", "missing.mov", "cut.mov"}) {
        SCOPED_TRACE(name);
        // A movie that does play puts a control in place first; otherwise the null control below
        // would prove nothing about the removal.
        ASSERT_TRUE(mApp.PlayMovie("four.avi"));
        EXPECT_FALSE(mApp.PlayMovie(name));
        EXPECT_EQ(nullptr, Control());
        EXPECT_FALSE(mApp.IsMoviePlayerRunning());
        EXPECT_FALSE(mApp.IsMovieDone());
    }
}

TEST_F(MoviePlayerControlTest, IsDoneIsFalseBeforeAMovieStarts) {
    // No movie has been given to this control. Not playing must not be taken for done, and mouse
    // events are left alone.
    PGMoviePlayerControl control(mApp.mStageWindow, UUBoxBase<>(0, 0, 10, 10));
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_FALSE(control.IsDone());
    EXPECT_FALSE(control.WantsMouseEvent(MakeEvent(mouseDown)));
    control.Finalize();
}

} // namespace
