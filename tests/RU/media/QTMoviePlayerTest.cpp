// QTMoviePlayer on a test act's scene, with the application's pulse task manager and a
// clock that moves only when told: the state table, ejecting, enabling, stepping, looping
// and playback against the clock, on movies made by ffmpeg and on fake ones.
#include "QTMoviePlayer.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "Clock.h"
#include "FakeMovieBackend.h"
#include "MFApplication.h"
#include "MM2DOffscreen.h"
#include "MovieFiles.h"
#include "StageFixture.h"

namespace {

// Drives a QTMoviePlayer on a test act's scene and judges it by its state, the movie time and the
// colour its visual draws. Most tests load a small movie file through the fixture, move the fake
// clock by hand and then let the movie catch up, by PumpMovie or by the pulse task. The player,
// the offscreen and the clock are shared by the helpers, and the offscreen has the size of one
// movie frame. The last two tests leave the player out and call the movie functions directly on a
// fake backend that counts seeks and decodes.
constexpr UUBoxBase<> cPlayerBox{0, 0, cTestMovieHeight, cTestMovieWidth};

// Asks the manager for its next task until it answers null. The position in the list is the
// manager's, since nothing is passed in, so the walk runs to the end and is not left halfway.
int32_t CountTasks(UUPulseTaskManager* manager) {
    int32_t count = 0;
    while (manager->GetNextTask())
        ++count;
    return count;
}

// Members are destroyed in reverse order, so the player goes first, while the offscreen and the
// application it worked with still exist. The clock is declared before the scope that points to it
// for the same reason.
class QTMoviePlayerTest : public StageFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(MovieFiles::Get().IsValid());
        // The time is read before the fake clock is installed, so the fake one carries on from the
        // current time instead of jumping to another.
        mClock.SetMicroseconds(MicrosecondsValue());
        mClockScope = std::make_unique<ScopedClockBackend>(&mClock);
        mAct = ChangeToTestAct();
        mOffscreen = MM2DOffscreen::Create(32, cPlayerBox, cPlayerBox, UUPalette());
        ASSERT_FALSE(mOffscreen.IsEmpty());
    }
    // Takes the fake clock out before the members are destroyed, so the player's own destruction
    // no longer runs on it.
    void TearDown() override { mClockScope.reset(); }

    // Makes a QTMovie even for a name that cannot be opened; the object is then invalid, and
    // refusing it is left to the player's Load.
    UUOwned<QTMovie> OpenMovie(const char* name) {
        return UUOwned<QTMovie>(new QTMovie(MovieFiles::Get().Folder(), name));
    }
    // Initializes the player with the scene before the movie goes in. The bounds are set whether
    // or not the load succeeded, and only the result of the load is returned. Tests call this
    // again in loops, on the same player.
    bool Load(const char* name) {
        mPlayer.Initialize(mAct->GetScene());
        bool loaded = mPlayer.Load(OpenMovie(name), nullptr, cPlayerBox);
        mPlayer.SetBounds(cPlayerBox);
        return loaded;
    }
    // The colour the player's visual draws into the offscreen now.
    uint32_t ShownColour() {
        // Grey goes down first, so a visual that draws nothing is seen as 0x808080 and not as what
        // an earlier call left behind.
        mOffscreen->DrawRectangle(cPlayerBox, UUPixelFormat_XRGB{0x808080});
        MMVisualDrawContext context{mOffscreen.Get(), MMRegion()};
        mPlayer.GetVisual().Draw(context);
        UUBitmap bitmap;
        mOffscreen->FillInUnclippedBitmap(&bitmap);
        // The middle pixel of the 64 by 48 frame. Its bytes lie in the order blue, green, red, and
        // the fourth byte is left out of the result.
        const unsigned char* pixel = bitmap.GetPixelAddress(32, 24);
        return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
    }
    Movie GetMovie() const { return mPlayer.GetMovie()->GetMovie(); }
    void Advance(int32_t milliseconds) { mClock.AdvanceMilliseconds(uint64_t(milliseconds)); }

    MFApplication mApplication{nullptr, -1};
    FakeClock mClock;
    std::unique_ptr<ScopedClockBackend> mClockScope;
    // Not owned here: it is the act that ChangeToTestAct answered, kept to reach its scene and
    // enclosure.
    TestAct* mAct = nullptr;
    UUOwned<MM2DOffscreen> mOffscreen;
    QTMoviePlayer mPlayer;
};

// One step of a state-table row: an operation, its expected result, the state after it.
struct Step {
    const char* operation;
    bool result;
    QTMoviePlayer::State state;
};

// A run of steps on one player; with load false the steps begin on a player that holds no movie.
struct StateRow {
    const char* name;
    bool load;
    std::vector<Step> steps;
};

// Runs each row's operations in order on the same player, checking both the result and the state
// after every step, so a refused operation must also leave the state as the row says.
TEST_F(QTMoviePlayerTest, StateTable) {
    using S = QTMoviePlayer;
    const StateRow rows[] = {
        {"play twice", true, {{"Play", true, S::cPlaying}, {"Play", true, S::cPlaying}}},
        {"pause while paused",
         true,
         {{"Play", true, S::cPlaying}, {"Pause", true, S::cPaused}, {"Pause", true, S::cPaused}}},
        {"stop from playing and again",
         true,
         {{"Play", true, S::cPlaying}, {"Stop", true, S::cStopped}, {"Stop", true, S::cStopped}}},
        {"step pauses a playing movie",
         true,
         {{"Play", true, S::cPlaying}, {"Forward", true, S::cPaused}, {"Play", true, S::cPlaying}}},
        {"eject stops",
         true,
         {{"Play", true, S::cPlaying}, {"Eject", true, S::cStopped}, {"Play", false, S::cStopped}}},
        {"nothing loaded",
         false,
         {{"Play", false, S::cStopped},
          {"Pause", false, S::cStopped},
          {"Forward", false, S::cStopped},
          {"Back", false, S::cStopped},
          {"Loop", false, S::cStopped},
          {"Stop", true, S::cStopped}}},
        {"ejected after playing",
         true,
         {{"Play", true, S::cPlaying},
          {"Eject", true, S::cStopped},
          {"Pause", false, S::cStopped},
          {"Forward", false, S::cStopped},
          {"Loop", false, S::cStopped}}},
    };
    // Turns the table's operation names into calls. A name missing here makes at() throw, which
    // fails the test. Eject counts as done when it hands a movie back or when the player is
    // ejected afterwards.
    const std::map<std::string, std::function<bool(QTMoviePlayer&)>> operations = {
        {"Play", [](QTMoviePlayer& p) { return p.Play(); }},
        {"Pause", [](QTMoviePlayer& p) { return p.Pause(); }},
        {"Stop", [](QTMoviePlayer& p) { return p.Stop(); }},
        {"Forward", [](QTMoviePlayer& p) { return p.FrameAdvance(true); }},
        {"Back", [](QTMoviePlayer& p) { return p.FrameAdvance(false); }},
        {"Loop", [](QTMoviePlayer& p) { return p.SetLooping(true); }},
        {"Eject", [](QTMoviePlayer& p) { return !p.Eject(true).IsEmpty() || p.IsEjected(); }},
    };
    for (const StateRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one player, so the movie of the row before is taken out first; otherwise
        // the row that loads nothing could start with a movie in place.
        mPlayer.Eject(true);
        if (row.load) {
            ASSERT_TRUE(Load("four.mov"));
        }
        // Every row starts from cStopped, loaded or not: loading a movie does not start it.
        ASSERT_EQ(QTMoviePlayer::cStopped, mPlayer.GetState());
        for (const Step& step : row.steps) {
            SCOPED_TRACE(step.operation);
            EXPECT_EQ(step.result, operations.at(step.operation)(mPlayer));
            EXPECT_EQ(step.state, mPlayer.GetState());
        }
    }
}

// A second Play on a running movie must neither rewind it nor lose time: 150 ms before it and 100
// ms after it make 250. Starting over at the second call would give 100.
TEST_F(QTMoviePlayerTest, PlayingTwiceDoesNotStartAgain) {
    ASSERT_TRUE(Load("four.mov"));
    ASSERT_TRUE(mPlayer.Play());
    Advance(150);
    mPlayer.PumpMovie();
    EXPECT_TRUE(mPlayer.Play());
    Advance(100);
    mPlayer.PumpMovie();
    EXPECT_EQ(250, GetMovieTime(GetMovie(), nullptr));
}

TEST_F(QTMoviePlayerTest, EjectHandsTheMovieBackOnceAndLeavesThePlayerEjected) {
    ASSERT_TRUE(Load("four.avi"));
    EXPECT_FALSE(mPlayer.IsEjected());
    // Ejecting passes the movie to the caller, still valid; a second eject has nothing left to
    // give and answers an empty pointer.
    UUOwned<QTMovie> movie = mPlayer.Eject(false);
    ASSERT_FALSE(movie.IsEmpty());
    EXPECT_TRUE(movie->IsValid());
    EXPECT_TRUE(mPlayer.IsEjected());
    EXPECT_TRUE(mPlayer.Eject(false).IsEmpty());
    EXPECT_PRED2(NearColour, 0x808080u, ShownColour()) << "an ejected player draws nothing";
}

// Covers two files that exist but hold no usable movie and one that is not there. After each
// refusal the player must be as if nothing had been loaded, with no movie to play.
TEST_F(QTMoviePlayerTest, LoadRefusesWhatIsNotAMovie) {
    for (const char* name : {"notes.mov", "cut.mov", "missing.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Load(name));
        EXPECT_TRUE(mPlayer.IsEjected());
        EXPECT_EQ(nullptr, mPlayer.GetMovie());
        EXPECT_FALSE(mPlayer.Play());
    }
}

TEST_F(QTMoviePlayerTest, EnablingTwiceKeepsOnePulseTaskAndOneVisual) {
    ASSERT_TRUE(Load("four.mov"));
    UUPulseTaskManager* manager = mApplication.mPulseTaskManager.Get();
    mPlayer.Enable();
    mPlayer.Enable();
    // The second Enable must find the task already there. Two tasks would service the same movie
    // twice in each pulse.
    EXPECT_EQ(1, CountTasks(manager));
    EXPECT_TRUE(manager->HasTask(mPlayer.GetPulseTask()));
    EXPECT_EQ(mAct->GetEnclosure(), mPlayer.GetVisual().GetEnclosure());
    EXPECT_TRUE(GetMovieActive(GetMovie()));
    // One Disable undoes both calls to Enable: enabling is a state and not a count. The task, the
    // visual's enclosure and the movie's active flag all go together.
    mPlayer.Disable();
    EXPECT_EQ(0, CountTasks(manager));
    EXPECT_EQ(nullptr, mPlayer.GetPulseTask());
    EXPECT_EQ(nullptr, mPlayer.GetVisual().GetEnclosure());
    EXPECT_FALSE(GetMovieActive(GetMovie()));
}

// PumpMovie is not called here, so the time can only reach the movie through the task that Enable
// registered. With frames of 100 ms, 230 falls in the third one, index 2.
TEST_F(QTMoviePlayerTest, ThePulseTaskPlaysTheMovie) {
    ASSERT_TRUE(Load("four.mov"));
    mPlayer.Enable();
    ASSERT_TRUE(mPlayer.Play());
    Advance(230);
    mApplication.mPulseTaskManager->Start();
    UUPulseTaskManager::Run();
    EXPECT_EQ(230, GetMovieTime(GetMovie(), nullptr));
    EXPECT_PRED2(NearColour, cTestMovieColours[2], ShownColour());
}

// Steps by frames and not by a fixed time, which uneven.mov shows with its frames of different
// lengths.
TEST_F(QTMoviePlayerTest, StepsForwardAndBackThroughEveryFrame) {
    for (const char* name : {"four.mov", "four.avi", "uneven.mov"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(name));
        EXPECT_PRED2(NearColour, cTestMovieColours[0], ShownColour());
        // From frame 0 the third step reaches the last frame; the fourth succeeds as well but
        // stays there.
        const int forward[] = {1, 2, 3, 3};
        for (int expected : forward) {
            ASSERT_TRUE(mPlayer.FrameAdvance(true));
            EXPECT_PRED2(NearColour, cTestMovieColours[expected], ShownColour()) << expected;
        }
        // The same at the other end: a step back from frame 0 succeeds and leaves the movie at
        // time 0.
        const int back[] = {2, 1, 0, 0};
        for (int expected : back) {
            ASSERT_TRUE(mPlayer.FrameAdvance(false));
            EXPECT_PRED2(NearColour, cTestMovieColours[expected], ShownColour()) << expected;
        }
        EXPECT_EQ(0, GetMovieTime(GetMovie(), nullptr));
    }
}

TEST_F(QTMoviePlayerTest, PlaybackShowsTheFrameWhoseTimeHasCome) {
    ASSERT_TRUE(Load("uneven.mov"));
    ASSERT_TRUE(mPlayer.Play());
    struct Moment {
        int32_t elapsed;
        int colour;
    };
    // The frames of uneven.mov begin at 0, 100, 400 and 900, so 99 and 399 are the last moments of
    // a frame and 100 is the first of the next. The moments must rise, since the clock is only
    // moved forward.
    const Moment moments[] = {{50, 0}, {99, 0}, {100, 1}, {399, 1}, {420, 2}, {950, 3}};
    int32_t now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.elapsed);
        // The table holds times since the start, while the clock takes differences: going from 399
        // to 420 advances it by 21.
        Advance(m.elapsed - now);
        now = m.elapsed;
        mPlayer.PumpMovie();
        EXPECT_EQ(m.elapsed, GetMovieTime(GetMovie(), nullptr));
        EXPECT_PRED2(NearColour, cTestMovieColours[m.colour], ShownColour());
    }
}

TEST_F(QTMoviePlayerTest, LoopingWrapsToTheStartAndOtherwiseTheMovieEnds) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        ASSERT_TRUE(Load("four.mov"));
        EXPECT_TRUE(mPlayer.SetLooping(loop));
        EXPECT_EQ(loop, mPlayer.GetLooping());
        ASSERT_TRUE(mPlayer.Play());
        Advance(450);
        mPlayer.PumpMovie();
        // The movie lasts 400 ms and the clock moves 450. Looping carries the rest over, 450 - 400
        // = 50, which is in frame 0; without looping the time stops at 400 and the last frame
        // stays shown.
        EXPECT_EQ(loop ? 50 : 400, GetMovieTime(GetMovie(), nullptr));
        EXPECT_EQ(!loop, IsMovieDone(GetMovie()));
        EXPECT_PRED2(NearColour, cTestMovieColours[loop ? 0 : 3], ShownColour());
    }
}

TEST_F(QTMoviePlayerTest, BeginningAndEndMoveTheMovie) {
    ASSERT_TRUE(Load("four.avi"));
    mPlayer.SetEnd();
    // The end is the movie's full length, one past the last frame's interval, yet the last frame
    // is still what gets drawn.
    EXPECT_EQ(400, GetMovieTime(GetMovie(), nullptr));
    EXPECT_PRED2(NearColour, cTestMovieColours[3], ShownColour());
    mPlayer.SetBeginning();
    EXPECT_EQ(0, GetMovieTime(GetMovie(), nullptr));
    EXPECT_PRED2(NearColour, cTestMovieColours[0], ShownColour());
    // The percentage is a fraction from 0 to 1, and the call answers the movie time it set: 0.5 of
    // 400 is 200.
    EXPECT_EQ(200, mPlayer.SetMovieTimePercent(0.5f));
    EXPECT_FLOAT_EQ(0.5f, mPlayer.GetMovieTimePercent());
}

TEST_F(QTMoviePlayerTest, TheVisualDrawsTheMovieCentredInTheBoundsAtItsOwnSize) {
    // Larger than the 64 by 48 frame both ways, leaving (96 - 48) / 2 = 24 rows above and below it
    // and (200 - 64) / 2 = 68 columns on each side.
    const UUBoxBase<> area(0, 0, 96, 200);
    UUOwned<MM2DOffscreen> offscreen = MM2DOffscreen::Create(32, area, area, UUPalette());
    ASSERT_FALSE(offscreen.IsEmpty());
    offscreen->DrawRectangle(area, UUPixelFormat_XRGB{0x808080});
    ASSERT_TRUE(Load("four.mov"));
    // Load has just set the bounds to the frame's own size, so the larger area must be set after
    // it.
    mPlayer.SetBounds(area);
    ASSERT_TRUE(mPlayer.FrameAdvance(true));
    EXPECT_EQ(area, mPlayer.GetVisual().GetBounds());
    MMVisualDrawContext context{offscreen.Get(), MMRegion()};
    mPlayer.GetVisual().Draw(context);
    // Writes the picture to a folder for viewing only when the variable is set; the checks below
    // do not depend on it.
    if (const char* folder = std::getenv("VISTREL_SCREENSHOT_DIR"))
        offscreen->WritePNG((std::string(folder) + "/movie-player-visual.png").c_str());
    UUBitmap bitmap;
    offscreen->FillInUnclippedBitmap(&bitmap);
    // The 64 by 48 frame at (24, 68): top 24, left 68, bottom 72, right 132.
    struct Probe {
        int16_t v, h;
        uint32_t colour;
    };
    // The first two probes are opposite corners just inside the frame, since bottom and right are
    // exclusive. The other four lie one pixel outside each edge and must still be grey. The colour
    // is that of frame 1, after the single step.
    const Probe probes[] = {{24, 68, cTestMovieColours[1]},
                            {71, 131, cTestMovieColours[1]},
                            {23, 100, 0x808080},
                            {72, 100, 0x808080},
                            {48, 67, 0x808080},
                            {48, 132, 0x808080}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.v) + "," + std::to_string(p.h));
        const unsigned char* pixel = bitmap.GetPixelAddress(p.h, p.v);
        uint32_t seen = uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
        EXPECT_PRED2(NearColour, p.colour, seen);
    }
}

TEST_F(QTMoviePlayerTest, SteppingBackDecodesForwardFromTheKeyFrameBefore) {
    FakeMovieBackend backend;
    backend.AddMovie("/sparse.mov",
                     FakeMovieBackend::EvenMovie({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, false));
    ScopedMovieBackend scope(&backend);
    Movie movie = nullptr;
    ASSERT_EQ(noErr, NewMovieFromProperties("/sparse.mov", &movie));
    Rect box{0, 0, 48, 64};
    MovieController controller = NewMovieController(movie, &box, mcTopLeftMovie);
    // Puts the movie on frame 3, the last of four frames of 100 ms, so one step back has to land
    // on frame 2 at 200.
    SetMovieTimeValue(movie, 300);
    // Counted after opening and moving the movie, so that only the work of the step itself is
    // measured.
    int32_t decodes = backend.GetDecodeCount(), seeks = backend.GetSeekCount();
    // The action takes its step count in the pointer argument itself, not through an address; -1
    // means one frame back.
    MCDoAction(controller, mcActionStep, reinterpret_cast<void*>(intptr_t(-1)));
    EXPECT_EQ(200, GetMovieTime(movie, nullptr));
    EXPECT_EQ(seeks + 1, backend.GetSeekCount());
    // Frames 0, 1 and 2 to reach frame 2, and frame 3 decoded ahead.
    EXPECT_EQ(decodes + 4, backend.GetDecodeCount());
    // The controller goes before the movie it was made for. After both are gone, the backend must
    // have no source left open.
    DisposeMovieController(controller);
    DisposeMovie(movie);
    EXPECT_EQ(0, backend.GetOpenSourceCount());
}

TEST_F(QTMoviePlayerTest, APlayingMovieDropsTheFramesItMissed) {
    FakeMovieBackend backend;
    FakeMovie many;
    // A hundred frames of 10 ms, each starting at i * 10 and coloured by its own index, so frame
    // 50 covers the times 500 to 509.
    for (int32_t i = 0; i < 100; ++i)
        many.frames.push_back({i * 10, 10, uint32_t(i), true});
    many.duration = 1000;
    backend.AddMovie("/many.mov", many);
    ScopedMovieBackend scope(&backend);
    Movie movie = nullptr;
    ASSERT_EQ(noErr, NewMovieFromProperties("/many.mov", &movie));
    StartMovie(movie);
    Advance(505);
    // Taken after the clock has moved but before the movie is serviced, so the difference is the
    // cost of catching up alone.
    int32_t decodes = backend.GetDecodeCount();
    MoviesTask(movie, 0);
    // Far behind: a seek to the frame at 500 and the one after it, not fifty decodes.
    EXPECT_EQ(505, GetMovieTime(movie, nullptr));
    EXPECT_EQ(1, backend.GetSeekCount());
    EXPECT_EQ(decodes + 2, backend.GetDecodeCount());
    DisposeMovie(movie);
}

} // namespace
