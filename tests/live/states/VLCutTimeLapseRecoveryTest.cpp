// Time-lapse movies cut off by a kill, found in a folder that already holds movies: each
// becomes the next numbered movie with its frames, and no temporary is left.
#include "VLCutTimeLapseRecovery.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileManager.h"
#include "MovieToolbox.h"
#include "TemporaryFolder.h"
#include "TimeLapseMovieWriter.h"
#include "UUFileSystem.h"
#include "VideoDigitizer.h"

namespace {

// The movie's length in milliseconds; -1 when it is no movie.
int32_t MovieLength(const std::string& path) {
    Movie movie = nullptr;
    if (NewMovieFromProperties(path.c_str(), &movie) != noErr)
        return -1;
    int32_t length = int32_t(GetMovieDuration(movie));
    DisposeMovie(movie);
    return length;
}

// Leaves a temporary of 160 × 120 frames in the folder, as a killed series does.
void LeaveCutSeries(const UUDirectory& folder, int frames) {
    std::vector<uint32_t> pixels(160 * 120, 0x336699);
    GWorld world{pixels.data(), 160 * 4, Rect{0, 0, 120, 160}, k32BGRAPixelFormat};
    auto writer = std::make_unique<TimeLapseMovieWriter>();
    ASSERT_EQ(noErr, writer->BeginExport(UUFileSystem::BuildFSSpec(folder, "tlm0009.mov")));
    ASSERT_EQ(noErr, writer->BeginVideoExport(&world, kMotionJPEGACodecType));
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(noErr, writer->ExportFrame(100));
}

TEST(CutTimeLapseRecovery, CutSeriesBecomeTheNextNumberedMovies) {
    TemporaryFolder files;
    FSVolumeRefNum volume = 0;
    int32_t id = 0;
    ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(files.Path().c_str(), &volume, &id));
    UUDirectory folder;
    folder.SetDirectory(id, volume);
    files.MakeFile("tlm0001.mov", 10);
    LeaveCutSeries(folder, 3);
    LeaveCutSeries(folder, 2);
    LeaveCutSeries(folder, 0); // killed before its first frame
    ASSERT_TRUE(files.Exists("stage2"));

    EXPECT_EQ(2, VLCutTimeLapseRecovery::Recover(folder, "tlm"));
    EXPECT_FALSE(files.Exists("stage0"));
    EXPECT_FALSE(files.Exists("stage1"));
    EXPECT_FALSE(files.Exists("stage2"));
    EXPECT_EQ(300, MovieLength(files.PathOf("tlm0002.mov")));
    EXPECT_EQ(200, MovieLength(files.PathOf("tlm0003.mov")));
    EXPECT_FALSE(files.Exists("tlm0004.mov"));
    EXPECT_EQ(0, VLCutTimeLapseRecovery::Recover(folder, "tlm"));
}

} // namespace
