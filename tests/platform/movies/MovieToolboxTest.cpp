// The movie toolbox playing movies written by the program's own writers against a clock
// that moves only when told: a looping movie keeps the length its file states and shows
// every frame, the last one included, for its whole interval on every loop.
#include "MovieToolbox.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Quartz2D.h"
#include "TemporaryFolder.h"
#include "WrittenMovies.h"

namespace {

constexpr int32_t cWidth = 64;
constexpr int32_t cHeight = 48;

// Compares the three low bytes one by one and ignores the top one. Each may differ by 16 either
// way, since a frame that went through compression does not give its colour back exactly: 200
// against 184 passes, 200 against 183 does not.
bool NearColour(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 16 || d < -16)
            return false;
    }
    return true;
}

class MovieToolboxTest : public testing::Test {
protected:
    void SetUp() override {
        mClock.SetMicroseconds(1000000);
        // A Rect is top, left, bottom, right, so the height comes before the width.
        Rect bounds{0, 0, int16_t(cHeight), int16_t(cWidth)};
        // The world draws straight into mPixels, in rows of cWidth * 4 bytes, so the vector must
        // keep its storage until TearDown disposes of the world.
        ASSERT_EQ(noErr, QTNewGWorldFromPtr(&mWorld, k32BGRAPixelFormat, &bounds, nullptr, nullptr,
                                            0, mPixels.data(), cWidth * 4));
    }
    void TearDown() override { DisposeGWorld(mWorld); }

    uint32_t ShownColour() const {
        // Row 24, column 32: byte (24 * 64 + 32) * 4 = 6272 of the buffer.
        const unsigned char* pixel = mPixels.data() + (size_t(cHeight / 2) * cWidth + 32) * 4;
        return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
    }

    TemporaryFolder mFolder;
    FakeClock mClock;
    // Declared after mClock, so it is destroyed before the clock it points to.
    ScopedClockBackend mClockScope{&mClock};
    std::vector<unsigned char> mPixels = std::vector<unsigned char>(size_t(cWidth) * cHeight * 4);
    GWorld* mWorld = nullptr;
};

TEST_F(MovieToolboxTest, ALoopingMovieOfTheProgramsWritersShowsItsLastFrameForItsInterval) {
    for (ProgramMovieWriter writer :
         {ProgramMovieWriter::cRecording, ProgramMovieWriter::cTimeLapse}) {
        SCOPED_TRACE(writer == ProgramMovieWriter::cRecording ? "recording" : "time lapse");
        std::string path = mFolder.PathOf("ten.mov");
        ASSERT_TRUE(
            WriteProgramMovie(writer, path, std::vector<int32_t>(10, 100), cWidth, cHeight));
        Movie movie = nullptr;
        ASSERT_EQ(noErr, NewMovieFromProperties(path.c_str(), &movie));
        Rect box{0, 0, int16_t(cHeight), int16_t(cWidth)};
        MovieController controller = NewMovieController(movie, &box, mcTopLeftMovie);
        SetMovieGWorld(movie, mWorld, nullptr);
        MCDoAction(controller, mcActionSetLooping, reinterpret_cast<void*>(1));
        StartMovie(movie);
        // Three loops of the 1000 ms movie. At 990 ms the tenth frame must still show; at 1000 ms
        // the time is 0 again and the first frame is back.
        for (int32_t elapsed = 0; elapsed < 3000; elapsed += 10) {
            // The controller draws only when idled, so this comes before the time and the pixels
            // are looked at.
            MCIdle(controller);
            int32_t time = elapsed % 1000;
            SCOPED_TRACE("after " + std::to_string(elapsed) + " ms");
            ASSERT_EQ(1000, GetMovieDuration(movie));
            ASSERT_EQ(time, GetMovieTime(movie, nullptr));
            ASSERT_PRED2(NearColour, WrittenMovieColour(size_t(time / 100)), ShownColour());
            mClock.AdvanceMilliseconds(10);
        }
        // The controller works on the movie, so it goes first.
        DisposeMovieController(controller);
        DisposeMovie(movie);
    }
}

} // namespace
