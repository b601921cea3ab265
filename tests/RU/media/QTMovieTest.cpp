// QTMovie over the FFmpeg backend, on movies made by ffmpeg while the tests run: the movie
// box, the frames at given times, files that are not movies, and grabbed frames that
// outlive their movie.
#include "QTMovie.h"

#include <gtest/gtest.h>

#include "MovieFiles.h"
#include "MovieSource.h"
#include "Quartz2D.h"

namespace {

// Opens QTMovie objects straight from the test folder and checks their box, their errors and the
// frames they grab. Each test makes its own movie by name, asks for a frame at a time in
// milliseconds, and compares one or more of its pixels with the colour that frame was made with.
// ColourAt does the reading, joining the bytes blue, green and red into 0x00RRGGBB and leaving out
// the fourth. Colours are compared through NearColour and not for equality.
uint32_t ColourAt(const UUBitmapWithPixels& bitmap, int32_t h, int32_t v) {
    const unsigned char* pixel = bitmap.GetPixelAddress(h, v);
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

// A failed assertion in SetUp keeps the test's body from running, so no test goes on without the
// movie files.
class QTMovieTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(MovieFiles::Get().IsValid()); }
    UUDirectory Folder() const { return MovieFiles::Get().Folder(); }
};

TEST_F(QTMovieTest, OpensQuickTimeAndAviWithTheFrameSizeAsBox) {
    for (const char* name : {"four.mov", "four.avi", "uneven.mov"}) {
        SCOPED_TRACE(name);
        QTMovie movie(Folder(), name);
        ASSERT_TRUE(movie.IsValid());
        EXPECT_EQ(0, movie.GetLastError());
        const Rect& box = movie.GetMovieBox();
        EXPECT_EQ(cTestMovieHeight, box.bottom);
        EXPECT_EQ(cTestMovieWidth, box.right);
        EXPECT_EQ(0, box.top + box.left);
        EXPECT_EQ(0, movie.CheckMovieErrors());
    }
}

struct FrameCase {
    const char* name;
    int32_t time;
    int colour; // index into cTestMovieColours
};

// A frame holds from its start up to, but not including, the start of the next: four.mov gives
// frame 0 at 99 and frame 1 at 100, and uneven.mov gives frame 2 from 400 to 899.
TEST_F(QTMovieTest, GrabsTheFrameWhoseIntervalHoldsTheTime) {
    const FrameCase cases[] = {
        {"four.mov", 0, 0},     {"four.mov", 99, 0},    {"four.mov", 100, 1},
        {"four.mov", 250, 2},   {"four.mov", 399, 3},   {"four.avi", 0, 0},
        {"four.avi", 150, 1},   {"four.avi", 300, 3},   {"uneven.mov", 99, 0},
        {"uneven.mov", 100, 1}, {"uneven.mov", 399, 1}, {"uneven.mov", 400, 2},
        {"uneven.mov", 899, 2}, {"uneven.mov", 900, 3},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.time));
        QTMovie movie(Folder(), c.name);
        UUOwned<UUBitmapWithPixels> frame = movie.GrabScreenAtTime(c.time);
        ASSERT_FALSE(frame.IsEmpty());
        EXPECT_EQ(cTestMovieWidth, frame->GetWidth());
        EXPECT_EQ(cTestMovieHeight, frame->GetHeight());
        EXPECT_PRED2(NearColour, ColourAt(*frame, 10, 10), cTestMovieColours[c.colour]);
        EXPECT_EQ(0, frame->GetPixelAddress(10, 10)[3]) << "opaque";
        EXPECT_EQ(0, GetMovieTime(movie.GetMovie(), nullptr)) << "the movie time comes back";
    }
}

TEST_F(QTMovieTest, GrabbingBackwardsAfterForwardsSeeksBack) {
    QTMovie movie(Folder(), "four.avi");
    for (int index : {3, 1, 0, 2}) {
        SCOPED_TRACE(index);
        // Asks for the middle of each 100 ms frame: 350, 150, 50 and then 250, so the movie has to
        // go back twice and forward again.
        UUOwned<UUBitmapWithPixels> frame = movie.GrabScreenAtTime(index * 100 + 50);
        ASSERT_FALSE(frame.IsEmpty());
        EXPECT_PRED2(NearColour, ColourAt(*frame, 32, 24), cTestMovieColours[index]);
    }
}

TEST_F(QTMovieTest, FilesThatAreNotMoviesAreRefused) {
    struct Refused {
        const char* name;
        int32_t error;
    };
    // A file that is there but holds no usable movie gives noMovieFound, while a file that is
    // missing gives its own error, -43.
    const Refused cases[] = {
        {"notes.mov", noMovieFound}, {"empty.mov", noMovieFound}, {"cut.mov", noMovieFound},
        {"wide.mov", noMovieFound},  {"missing.mov", -43},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        QTMovie movie(Folder(), c.name);
        EXPECT_FALSE(movie.IsValid());
        EXPECT_EQ(nullptr, movie.GetMovie());
        EXPECT_EQ(c.error, movie.GetLastError());
        EXPECT_TRUE(movie.GrabScreenAtTime(0).IsEmpty());
        EXPECT_EQ(1, movie.CheckMovieErrors());
    }
}

TEST_F(QTMovieTest, ADamagedMovieOpensAndEndsWithoutCrashing) {
    QTMovie movie(Folder(), "damaged.avi");
    ASSERT_TRUE(movie.IsValid());
    // The frames themselves are not checked, since any of them may be missing; what counts is that
    // grabbing across the whole length returns.
    for (int32_t time = 0; time <= 400; time += 50)
        movie.GrabScreenAtTime(time);
    EXPECT_LE(GetMovieDuration(movie.GetMovie()), 400);
}

TEST_F(QTMovieTest, AGrabbedFrameOutlivesItsMovie) {
    // Declared outside the block so that the movie is destroyed before the pixels are read. A
    // frame that only pointed into the movie's memory would fail here.
    UUOwned<UUBitmapWithPixels> frame;
    {
        QTMovie movie(Folder(), "four.mov");
        frame = movie.GrabScreenAtTime(200);
    }
    ASSERT_FALSE(frame.IsEmpty());
    // Reads the last column in rows 0, 7 and so on to 42, so that the far edge of the frame is
    // checked too.
    for (int32_t v = 0; v < cTestMovieHeight; v += 7)
        EXPECT_PRED2(NearColour, ColourAt(*frame, cTestMovieWidth - 1, v), cTestMovieColours[2]);
}

TEST_F(QTMovieTest, TheRectangleIsTheMovieBox) {
    QTMovie movie(Folder(), "four.mov");
    CGRect rect = movie.GetCGRect();
    EXPECT_EQ(0, rect.x);
    EXPECT_EQ(0, rect.y);
    EXPECT_EQ(cTestMovieWidth, rect.width);
    EXPECT_EQ(cTestMovieHeight, rect.height);
}

} // namespace
