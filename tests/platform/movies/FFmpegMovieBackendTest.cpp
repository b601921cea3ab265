// The FFmpeg movie backend on movies written by the program's own writers: every frame
// starts where the one before ended and lasts the interval stored for it, and the source
// keeps the length the file states; a backend refuses movies whose frames pass its pixel
// limit.
#include "FFmpegMovieBackend.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"
#include "WrittenMovies.h"

namespace {

struct WrittenCase {
    const char* name;
    ProgramMovieWriter writer;
    std::vector<int32_t> durations;
};

const WrittenCase cWrittenCases[] = {
    {"recording, 10 x 100 ms", ProgramMovieWriter::cRecording, std::vector<int32_t>(10, 100)},
    {"time lapse, 10 x 100 ms", ProgramMovieWriter::cTimeLapse, std::vector<int32_t>(10, 100)},
    {"time lapse, uneven over fragments",
     ProgramMovieWriter::cTimeLapse,
     {40, 700, 900, 1, 250, 1500}},
    {"recording, jittered", ProgramMovieWriter::cRecording, {33, 34, 33, 50, 50}},
};

TEST(FFmpegMovieBackendTest, FramesOfTheProgramsMoviesKeepTheirStoredIntervals) {
    TemporaryFolder folder;
    FFmpegMovieBackend backend;
    for (const WrittenCase& c : cWrittenCases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.PathOf(std::string(c.name) + ".mov");
        ASSERT_TRUE(WriteProgramMovie(c.writer, path, c.durations));
        OSErr error = noErr;
        std::unique_ptr<MovieSource> source = backend.OpenFile(path.c_str(), &error);
        ASSERT_NE(nullptr, source);
        int32_t start = 0;
        for (size_t i = 0; i < c.durations.size(); ++i) {
            std::unique_ptr<MovieFrame> frame = source->NextFrame();
            ASSERT_NE(nullptr, frame) << "frame " << i;
            EXPECT_EQ(start, frame->time) << "frame " << i;
            EXPECT_EQ(c.durations[i], frame->duration) << "frame " << i;
            start += c.durations[i];
        }
        EXPECT_EQ(nullptr, source->NextFrame());
        EXPECT_EQ(start, source->GetDuration());
    }
}

// The written movies' frames are 64 x 48.
TEST(FFmpegMovieBackendTest, MoviesOfFramesPastThePixelLimitAreRefused) {
    TemporaryFolder folder;
    std::string path = folder.PathOf("small.mov");
    ASSERT_TRUE(WriteProgramMovie(ProgramMovieWriter::cRecording, path, {100, 100}));
    const struct {
        uint64_t limit;
        OSErr opened;
    } cases[] = {{64 * 48, noErr}, {64 * 48 - 1, noMovieFound}, {cMaxMoviePixels, noErr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        FFmpegMovieBackend backend(c.limit);
        OSErr error = noErr;
        std::unique_ptr<MovieSource> source = backend.OpenFile(path.c_str(), &error);
        EXPECT_EQ(c.opened, error);
        EXPECT_EQ(c.opened == noErr, source != nullptr);
    }
}

} // namespace
