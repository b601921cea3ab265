// The stage host's movie player control on the GTK desktop under a virtual X server: a
// four-colour movie plays in the stage window to its end, and each of its frames, scaled to
// the stage, is what the X server shows in the window.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "EventManagerGtk.h"
#include "MMActFactory.h"
#include "MMStageManager.h"
#include "MovieFiles.h"
#include "PGApplication.h"
#include "PGMoviePlayerControl.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"
#include "ShellCommand.h"
#include "WindowManager.h"

namespace {

using test_support::Output;

using Clock = std::chrono::steady_clock;

// Vertical comes first in both constants: the stage is 96 rows by 128 columns, and the window is
// placed 120 down and 160 across.
const UUDeltaBase<> kStageSize(96, 128);
const UUPointBase<> kWindowPlace(120, 160);

// Runs a whole application for each test. SetUp starts the desktop, registers the movie folder and
// then starts the stage; TearDown undoes these in reverse. The test drives the event loop itself
// through Turns, because nothing else processes events between its steps.
class MoviePlayerX11Test : public ::testing::Test {
protected:
    MoviePlayerX11Test()
        : mApp(nullptr, "NoSuchResources.rsrc", kStageSize, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed) {}
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        ASSERT_TRUE(MovieFiles::Get().IsValid());
        ASSERT_TRUE(StartDesktop());
        mFolder = MovieFiles::Get().Folder();
        // The static list is given the address of a fixture member, so it must be emptied before
        // the fixture is destroyed.
        MMStageManager::searchDirectories.Append(&mFolder);
        mApp.mIsInFront = true;
        mApp.mHasSavedWindowLocation = true;
        mApp.mSavedWindowLocation = kWindowPlace;
        // Screenshot finds the window by this exact title, so the two strings must change
        // together.
        mApp.SetStageWindowTitle(UUFixedSizeString<256>("Movie player test"));
        ASSERT_TRUE(mApp.StartUpStage(&mNoAct));
        ASSERT_NE(mApp.mStageWindow, nullptr);
        mApp.mPulseTaskManager->Start();
        SelectWindow(mApp.mStageWindow->mWindowRef);
        Turns(800, [&] { return mApp.mStageWindow->IsActive(); });
    }
    void TearDown() override {
        // googletest calls TearDown even after SetUp has skipped, so the display is tested again
        // here before stopping what was never started.
        if (!std::getenv("DISPLAY"))
            return;
        mApp.StopStage();
        MMStageManager::searchDirectories.EraseAll();
        StopDesktop();
    }

    // Handles events until done returns true or the time is up. It does not report which of the
    // two happened, so a caller that depends on the condition must check it afterwards. The clock
    // is read only between events, so one slow event can overrun the limit.
    void Turns(
        int milliseconds, const std::function<bool()>& done = [] { return false; }) {
        Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end && !done())
            mApp.ProcessOneEvent(everyEvent);
    }

    // The window as the X server shows it, as rows of RGB bytes, also kept as a PNG file.
    std::vector<unsigned char> Screenshot(const std::string& png) {
        std::string id = Output("xdotool search --name '^Movie player test$' | head -1");
        EXPECT_FALSE(id.empty());
        std::string raw = png + ".rgb";
        EXPECT_EQ(0, std::system(("import -window " + id + " '" + png + "'").c_str()));
        EXPECT_EQ(0, std::system(("convert '" + png + "' -depth 8 'rgb:" + raw + "'").c_str()));
        std::ifstream in(raw, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    // How many stage pixels of the screenshot are not near the colour.
    int StagePixelsNotNear(const std::vector<unsigned char>& shot, uint32_t colour) {
        UUBoxBase<> window = mApp.mStageWindow->GetBounds();
        UUPointBase<> stage = mApp.mStageWindow->mStageControl->GetBounds().GetTopLeft();
        // A capture of another size, or an empty one, gives -1, which fails the comparison with 0
        // and keeps the indexing below inside the data.
        if (shot.size() != size_t(window.GetHeight()) * size_t(window.GetWidth()) * 3)
            return -1;
        int far = 0;
        for (int v = 0; v < kStageSize.v; ++v)
            for (int h = 0; h < kStageSize.h; ++h) {
                // Skips whole window rows, then columns, at three bytes a pixel. With the stage at
                // 0,0 in a window 128 wide, row 1 column 2 starts at byte (128 + 2) * 3 = 390.
                const unsigned char* rgb =
                    &shot[(size_t(v + stage.v) * size_t(window.GetWidth()) + size_t(h + stage.h)) *
                          3];
                far += !NearColour(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2], colour);
            }
        return far;
    }

    std::string ShotPath(const std::string& name) {
        const char* folder = std::getenv("VISTREL_SCREENSHOT_DIR");
        // TempDir already ends with a separator, so only the folder from the environment gets one
        // added.
        return (folder ? std::string(folder) + "/" : ::testing::TempDir()) + name;
    }

    // Members are destroyed in reverse order, so mFolder and mNoAct go before mApp; the stage has
    // to be stopped in TearDown, while both still exist.
    PGApplication mApp;
    MMNoActFactory mNoAct;
    UUDirectory mFolder;
};

TEST_F(MoviePlayerX11Test, TheMoviePlaysToItsEndAndEveryFrameReachesTheWindow) {
    ASSERT_TRUE(mApp.PlayMovie("four.mov"));
    PGMoviePlayerControl* control = mApp.mStageWindow->mMoviePlayerControl;
    ASSERT_NE(control, nullptr);
    Turns(3000, [&] { return mApp.IsMovieDone(); });
    EXPECT_TRUE(mApp.IsMovieDone());
    // Keeps the loop turning after the movie is done, so that the last drawing can reach the X
    // server before the capture.
    Turns(200);
    EXPECT_EQ(0, StagePixelsNotNear(Screenshot(ShotPath("movie-end.png")), cTestMovieColours[3]));

    // Each frame in turn, held still, as the X server shows it.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // The times are 50, 150, 250 and 350, halfway through each 100-unit step, so that no frame
        // is sampled at its boundary with the next.
        SetMovieTimeValue(control->mMovie, index * 100 + 50);
        control->Draw();
        Turns(300);
        std::string png = ShotPath("movie-frame-" + std::to_string(index) + ".png");
        EXPECT_EQ(0, StagePixelsNotNear(Screenshot(png), cTestMovieColours[index]));
    }
    // The player is ended last, because the loop above still uses the control and its movie after
    // playback is done.
    mApp.KillMoviePlayer();
    EXPECT_FALSE(mApp.IsMoviePlayerRunning());
}

} // namespace
