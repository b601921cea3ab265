// The video player over the movie suites' test movies: what it loads, clearing, its five
// controls clicked through the stage, with the play face shown whenever the movie stands,
// and a playing movie's frames reaching the program's stage window.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "MFApplication.h"
#include "PGApplication.h"
#include "PGStageWindow.h"
#include "TestMovies.h"
#include "UUPulseTaskManager.h"
#include "WindowManager.h"
#include "MovieFiles.h"
#include "VLVideoPlayer.h"

namespace {

// Loads small test movies into a player, clicks its controls by position and reads back the
// movie's state, its place in time and the face of the play/pause toggle. Each test gets a fresh
// player from SetUp, while the movie files come from one shared source. Most tests load, make the
// player visible and then click, in that order. The last test also needs a stage window and a
// started pulse task manager, because it checks pixels drawn as the test clock advances.
const UUBoxBase<> cMovieBox(0, 0, 240, 320);

class VideoPlayerTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        ASSERT_TRUE(MovieFiles::Get().IsValid());
        player = std::make_unique<VLVideoPlayer>(scene, cMovieBox, Script("Controls"));
    }
    void DestroyWidgets() override { player.reset(); }
    bool Load(const char* name) {
        UUFileSystemString<256> file;
        file = name;
        return player->SetVideoFile(MovieFiles::Get().Folder(), file);
    }
    // Aims 10 below the top of the controls and 20 right of the control's left edge. No stage pass
    // follows, so callers see the state as the press and release left it.
    void Click(int32_t control) {
        int16_t v = cControlsTop + 10, h = int16_t(ControlLeft(control) + 20);
        Run({Press(v, h), Release(v, h)});
    }
    // The face names what a click would do next: the play item while the movie stands, the pause
    // item while it plays.
    VLToggleButtonItemEnum Face() const { return player->GetToggle()->GetActiveToggleButton(); }

    // A stage window over the movie box, the program's as the player finds it.
    WindowRef MakeStageWindow() {
        MFWindowStyle style;
        style.bounds = cMovieBox;
        style.visible = true;
        // The application's member is the only pointer kept to this window; the fixture does not
        // delete it.
        application.mStageWindow = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
            PGStageWindow(&application, PGStageWindowStyleAndLocation(style, cMovieBox.GetSize()));
        return application.mStageWindow->mWindowRef;
    }
    // The row length comes in bytes, so dividing by 4 gives the step in 32-bit pixels: with 1280
    // bytes a row, (10, 10) is at index 10 * 320 + 10 = 3210. The mask drops the top byte so that
    // only the colour is compared. A window without pixels gives a value that is none of the
    // colours tested.
    static uint32_t Pixel(WindowRef window, int16_t v, int16_t h) {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(window, &rowBytes);
        return pixels ? pixels[v * (rowBytes / 4) + h] & 0xFFFFFF : 0xDEAD;
    }

    // Declared before the player, so it is destroyed after it even if DestroyWidgets has not run.
    PGApplication application{nullptr, "NoSuchResources.rsrc", cMovieBox.GetSize(),
                              PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed};
    std::unique_ptr<VLVideoPlayer> player;
};

TEST_F(VideoPlayerTest, LoadsOnlyMoviesWithTheirExactExtension) {
    std::error_code ignored;
    // The copy holds a real movie, so only the case of its extension sets it apart from
    // "four.mov". Overwriting lets the test run again over the same folder.
    std::filesystem::copy_file(MovieFiles::Get().PathOf("four.mov"),
                               MovieFiles::Get().PathOf("upper.MOV"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    struct Case {
        const char* name;
        bool loaded;
    } cases[] = {{"four.mov", true},   {"four.avi", true},   {"upper.MOV", false},
                 {"notes.mov", false}, {"empty.mov", false}, {"missing.mov", false}};
    // A movie is already loaded before the first row, so the accepted rows test replacing one and
    // the refused rows have one to keep.
    ASSERT_TRUE(Load("uneven.mov"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row; by the refused rows it is the movie of "four.avi", the last one
        // accepted.
        QTMovie* before = player->GetMoviePlayer().GetMovie();
        EXPECT_EQ(c.loaded, Load(c.name));
        if (c.loaded) {
            // A new movie waits for the play control, but is already set to loop.
            EXPECT_EQ(QTMoviePlayer::cStopped, player->GetMoviePlayer().GetState());
            EXPECT_TRUE(player->GetMoviePlayer().GetLooping());
        } else {
            EXPECT_EQ(before, player->GetMoviePlayer().GetMovie()); // kept what it had
        }
    }
}

TEST_F(VideoPlayerTest, ClearVideoReleasesTheMovieOnce) {
    // The result tells whether there was a movie to release: false with none loaded, true once
    // after a load, then false again.
    EXPECT_FALSE(player->ClearVideo());
    ASSERT_TRUE(Load("four.mov"));
    EXPECT_TRUE(player->ClearVideo());
    EXPECT_FALSE(player->ClearVideo());
    EXPECT_FALSE(player->GetMoviePlayer().IsInitialized());
    EXPECT_TRUE(player->GetMoviePlayer().IsEjected());
    EXPECT_TRUE(Load("four.avi")); // initialised again by the next load
}

TEST_F(VideoPlayerTest, ControlsDriveTheMovieAndTheFace) {
    ASSERT_TRUE(Load("four.mov"));
    player->MakeVisible();
    EXPECT_TRUE(player->IsVisible());
    EXPECT_EQ(VLVideoPlayer::cPlayItem, Face());
    // The steps form one sequence, each starting from the state the last one left. "forward while
    // playing pauses" therefore means something only because a play step comes just before it;
    // keep the order when adding rows.
    struct Step {
        const char* name;
        int32_t control; // 0 start, 1 rewind, 2 play/pause, 3 forward, 4 end
        QTMoviePlayer::State state;
        VLToggleButtonItemEnum face;
    } steps[] = {
        {"play", 2, QTMoviePlayer::cPlaying, VLVideoPlayer::cPauseItem},
        {"forward while playing pauses", 3, QTMoviePlayer::cPaused, VLVideoPlayer::cPlayItem},
        {"play again", 2, QTMoviePlayer::cPlaying, VLVideoPlayer::cPauseItem},
        {"pause", 2, QTMoviePlayer::cPaused, VLVideoPlayer::cPlayItem},
        {"play once more", 2, QTMoviePlayer::cPlaying, VLVideoPlayer::cPauseItem},
        {"rewind while playing pauses", 1, QTMoviePlayer::cPaused, VLVideoPlayer::cPlayItem},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Click(s.control);
        EXPECT_EQ(s.state, player->GetMoviePlayer().GetState());
        EXPECT_EQ(s.face, Face());
    }
    // The last step left the movie paused, so the jumps to the end and the start are read without
    // playback moving the time.
    Click(4);
    EXPECT_FLOAT_EQ(1.0f, player->GetMoviePlayer().GetMovieTimePercent());
    Click(0);
    EXPECT_FLOAT_EQ(0.0f, player->GetMoviePlayer().GetMovieTimePercent());
}

TEST_F(VideoPlayerTest, ForwardStandsOneFrameFurther) {
    ASSERT_TRUE(Load("four.mov"));
    player->MakeVisible();
    Click(3);
    // No exact fraction is expected, only that each step goes further. The rewind must then land
    // on this same position, which shows that one step back undoes one step forward.
    float one = player->GetMoviePlayer().GetMovieTimePercent();
    EXPECT_GT(one, 0.0f);
    Click(3);
    EXPECT_GT(player->GetMoviePlayer().GetMovieTimePercent(), one);
    Click(1);
    EXPECT_FLOAT_EQ(one, player->GetMoviePlayer().GetMovieTimePercent());
}

TEST_F(VideoPlayerTest, HidingAndShowingAgainShowsThePlayFace) {
    ASSERT_TRUE(Load("four.mov"));
    player->MakeVisible();
    Click(2);
    ASSERT_EQ(VLVideoPlayer::cPauseItem, Face());
    player->MakeInvisible();
    EXPECT_FALSE(player->IsVisible());
    // Hiding pauses the movie rather than stopping it, and the pulse task goes too, so nothing
    // advances it while it is hidden.
    EXPECT_EQ(QTMoviePlayer::cPaused, player->GetMoviePlayer().GetState()) << "stands";
    EXPECT_EQ(nullptr, player->GetMoviePlayer().GetPulseTask());
    // Only the four plain buttons are reached by index; the play/pause control is the toggle and
    // is not among them.
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(cInvisible, player->GetButton(k)->GetVisibility());
    player->MakeVisible();
    // Showing again brings the pulse task back but does not resume playing, so the face must offer
    // play.
    EXPECT_EQ(VLVideoPlayer::cPlayItem, Face());
    EXPECT_NE(nullptr, player->GetMoviePlayer().GetPulseTask());
}

TEST_F(VideoPlayerTest, SecondMovieReplacesAPlayingOneAndStandsAtItsStart) {
    ASSERT_TRUE(Load("four.mov"));
    player->MakeVisible();
    Click(2);
    QTMovie* first = player->GetMoviePlayer().GetMovie();
    ASSERT_TRUE(Load("four.avi"));
    EXPECT_NE(first, player->GetMoviePlayer().GetMovie());
    // Stopped, not paused: the new movie takes over neither the playing state nor the position of
    // the first.
    EXPECT_EQ(QTMoviePlayer::cStopped, player->GetMoviePlayer().GetState());
    EXPECT_EQ(VLVideoPlayer::cPlayItem, Face());
    EXPECT_FLOAT_EQ(0.0f, player->GetMoviePlayer().GetMovieTimePercent());
}

// The movie's 64 x 48 frames (red, green, blue, white, 100 ms each) stand centred in the box:
// while it plays, each pump of the pulse tasks draws the frame of the time into the window.
TEST_F(VideoPlayerTest, PlayingMovieDrawsItsFramesIntoTheStageWindow) {
    WindowRef window = MakeStageWindow();
    // Read before a movie is loaded. The 64 x 48 movie covers 96 to 144 down and 128 to 192
    // across, so (10, 10) is in the player's box but outside the frames.
    const uint32_t blank = Pixel(window, 10, 10);
    application.mPulseTaskManager->Start();
    ASSERT_TRUE(Load("four.mov"));
    player->MakeVisible();
    Click(2);
    ASSERT_EQ(QTMoviePlayer::cPlaying, player->GetMoviePlayer().GetState());
    const int16_t v = 120, h = 160; // the middle of the box and of the movie
    // Three pumps fall at 0, 100 and 200 ms after the start and meet red, green and blue; the
    // white frame is not reached.
    for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
        SCOPED_TRACE(colour);
        // The pump comes before the clock moves, so the first turn sees the frame at time zero.
        // Advancing first would skip red.
        UUPulseTaskManager::Run();
        EXPECT_TRUE(NearColour(colour, Pixel(window, v, h))) << std::hex << Pixel(window, v, h);
        clock.Advance(100);
    }
    EXPECT_EQ(blank, Pixel(window, 10, 10)) << "outside the movie the window is left alone";
}

} // namespace
